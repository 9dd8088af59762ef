// One scene of the breakdown tab as a card: a header that opens and closes it, and in the open
// card the scene's cast and department chips and its shots button.
#pragma once

#include "app/kit/app_theme.h"
#include "app/production/shot_editor_sheet.h"
#include "production/breakdown_override_data.h"
#include "production/scene_breakdown.h"
#include "production/scene_key.h"
#include "production/shot_list.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tolvex {

class ChipGroupView;

/// The row edits nothing itself: a chip edit goes up as the edited list whole, by its category
/// ("cast" for the cast), for the owner to store as what it changes against the script; shot
/// edits go up as whole new shot lists from the row's shot editor. The stored correction shows
/// on the chips: what the writer added is marked, what they took out stays in sight.
class BreakdownRowView : public QWidget
{
    Q_OBJECT

public:
    BreakdownRowView(const SceneBreakdown &scene, int index, const SceneKey &sceneKey, bool isExpanded,
                     const ShotList &shotList, AppTheme theme, QWidget *parent = nullptr);

    [[nodiscard]] const SceneKey &sceneKey() const { return m_sceneKey; }
    /// The scene's position in the full list.
    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] bool isExpanded() const { return m_isExpanded; }
    /// Opens or closes the card in place; a closed card drops its chips.
    void setExpanded(bool expanded);

    /// The number column: the scene number as written, else the 1-based position.
    [[nodiscard]] QString numberText() const;
    /// "N elements": cast names plus every category item; plural even for one.
    [[nodiscard]] QString elementCountText() const;
    /// "Add shots…", "1 shot — edit…", "N shots — edit…".
    [[nodiscard]] static QString shotsButtonText(qsizetype shotCount);
    /// The room an open card's chips take before they are built: what the last built took.
    [[nodiscard]] static int detailsHeightEstimate();

    [[nodiscard]] QAbstractButton *header() const { return m_header; }
    /// The cast group first, then one group per department in table order; empty when closed.
    [[nodiscard]] QList<ChipGroupView *> chipGroups() const;
    /// An open card builds its chips when it first comes into view (or is asked for them), so
    /// opening every card of a long script builds only the few on screen.
    [[nodiscard]] bool hasDetails() const { return m_detailsBuilt; }
    void ensureDetails();
    [[nodiscard]] QPushButton *shotsButton() const;
    [[nodiscard]] QLabel *infoLine() const;
    /// The open shot editor, if any.
    [[nodiscard]] ShotEditorSheet *shotEditor() const { return m_shotEditor; }

    /// How many scenes of the script share this one's heading and number: the card's heading and
    /// the Shots sheet name which of them it is (" (1 of 3)"), as the paperwork does.
    void setSameHeadingCount(qint64 count);

    /// The scene's stored correction, whose added and taken-out entries the chips show against
    /// `scripted`, the scene's breakdown as the script alone gives it.
    void setCorrection(const BreakdownOverrideData &correction, const SceneBreakdown &scripted);

    /// Keeps the shots line and an open shot editor in step with the document.
    void setShotList(const ShotList &shotList);
    void openShotEditor();

signals:
    void toggleRequested();
    void listEdited(const QString &category, const QStringList &items);
    void shotListEdited(const ShotList &shotList);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void addDetails();
    void showChevron();
    void buildDetails(QWidget *details);
    void showCorrection();

    SceneBreakdown m_scene;
    BreakdownOverrideData m_correction;
    SceneBreakdown m_scripted;
    int m_index;
    SceneKey m_sceneKey;
    qint64 m_sameHeadingCount = 1;
    bool m_isExpanded;
    ShotList m_shotList;
    AppTheme m_theme;
    QAbstractButton *m_header = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_infoLine = nullptr;
    QPushButton *m_shotsButton = nullptr;
    QList<ChipGroupView *> m_groups;
    QWidget *m_details = nullptr;
    QWidget *m_divider = nullptr;
    QLabel *m_chevron = nullptr;
    bool m_detailsBuilt = false;
    QPointer<ShotEditorSheet> m_shotEditor;
};

} // namespace tolvex
