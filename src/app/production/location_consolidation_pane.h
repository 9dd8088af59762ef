// The breakdown tab's second pane: groups the script's slug locations into the real places a
// production shoots, from proposals the user confirms or dismisses and groups made by hand.
#pragma once

#include "core/fountain_parser.h"
#include "production/consolidation_data.h"
#include "production/page_eighths.h"
#include "production/location_consolidation_view.h"
#include "production/scene_breakdown.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tolvex {

/// Everything shown is derived afresh from the breakdowns, the parse and the groups. Each action
/// changes only the location groups and writes the whole consolidation back (block groups pass
/// through untouched); the pane then shows the value it wrote.
class LocationConsolidationPane : public QWidget
{
    Q_OBJECT

public:
    LocationConsolidationPane(std::vector<SceneBreakdown> breakdowns, const ParsedFountain &parsed,
                              const ConsolidationData &consolidation, QWidget *parent = nullptr);
    /// With the scenes' lengths measured already, shared with the window's caches.
    LocationConsolidationPane(std::vector<SceneBreakdown> breakdowns,
                              std::shared_ptr<const PageEighthsCalculator> lengths,
                              const ConsolidationData &consolidation, QWidget *parent = nullptr);

    void setInputs(std::vector<SceneBreakdown> breakdowns, std::shared_ptr<const PageEighthsCalculator> lengths);
    void setConsolidation(const ConsolidationData &consolidation);
    [[nodiscard]] const ConsolidationData &consolidation() const { return m_consolidation; }
    [[nodiscard]] const LocationConsolidationView &view() const { return m_view; }

    /// Replaces every open proposal by fresh ones for the slugs no group claims.
    void findGroupings();
    void confirmGroup(const QUuid &id);
    /// Dismiss or Ungroup: every group with the id goes; written back even when none did.
    void removeGroup(const QUuid &id);
    /// The name exactly as typed, empty included.
    void renameGroup(const QUuid &id, const QString &name);
    /// Appends the slug's upper-cased name unless the group already lists it.
    void addSlugToGroup(const QString &slugName, const QUuid &id);
    /// A confirmed group of the one slug, named by its words capitalised.
    void createGroupFromSlug(const QString &slugName);

    /// "N slug-locations → **M** production locations · C confirmed[ · S suggested]", in rich text.
    [[nodiscard]] QString summaryText() const;
    /// "N scene(s) · E pp".
    [[nodiscard]] static QString countText(qsizetype scenes, const QString &eighthsDisplay);

    /// The texts of the slug row's "Group" menu for a slug, in order (dividers left out).
    [[nodiscard]] QStringList groupMenuTexts() const;
    /// Group card name fields by group id.
    [[nodiscard]] QLineEdit *nameField(const QUuid &id) const { return m_nameFields.value(id); }
    /// Names of the slugs listed as ungrouped, in order.
    [[nodiscard]] QStringList ungroupedNames() const;

signals:
    void consolidationEdited(const ConsolidationData &consolidation);

private:
    void write(const QList<LocationGroup> &groups);
    void rebuild();
    [[nodiscard]] QWidget *groupCard(const ProductionLocationGroup &group, bool isProposal);
    [[nodiscard]] QWidget *slugRow(const LocationListEntry &entry);

    std::vector<SceneBreakdown> m_breakdowns;
    std::shared_ptr<const PageEighthsCalculator> m_lengths;
    ConsolidationData m_consolidation;
    std::vector<LocationListEntry> m_entries;
    LocationConsolidationView m_view;

    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
    QLabel *m_summary = nullptr;
    QHash<QUuid, QLineEdit *> m_nameFields;
};

} // namespace tolvex
