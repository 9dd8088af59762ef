// What the three register entry sheets share: the scene-list and head-count readings of their
// text fields, and the frame every sheet is built in (header, rail of detected and confirmed
// items, detail pane with its empty state, footer).
#pragma once

#include "app/shell/form_kit.h"

#include <QColor>
#include <QDialog>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tolvex {

/// The scene list typed into a "Scenes" field: split at commas only, each piece trimmed of
/// spaces and tabs, empty pieces dropped; order, duplicates and text kept.
[[nodiscard]] QStringList parseSceneRefs(const QString &text);

/// A typed head count: an optional sign and digits, blanks around allowed.
struct HeadCountReading
{
    std::optional<qint64> count;   ///< none for blank, negative or unreadable text
    bool tooLarge = false;         ///< above what the register file holds back; refused
};
[[nodiscard]] HeadCountReading readHeadCount(const QString &text, qint64 maximum);

/// The frame of a register entry sheet. Subclasses fill the rail and the detail form and decide
/// what is selected; the frame keeps the one-presentation state (selection, dismissals).
class RegisterEntrySheet : public QDialog
{
    Q_OBJECT

public:
    struct Texts
    {
        QString title;
        QString subtitle;
        QString emptyHeadline;
        QString emptyCaption;
    };

    RegisterEntrySheet(const Texts &texts, const EntrySheetGeometry &geometry, QWidget *parent = nullptr);

    [[nodiscard]] const std::optional<QUuid> &selectedID() const { return m_selectedID; }
    void setSelectedID(const std::optional<QUuid> &id);
    [[nodiscard]] const QSet<QString> &dismissedCandidateIDs() const { return m_dismissed; }
    void dismissCandidate(const QString &id);

    [[nodiscard]] QWidget *railContent() const { return m_railContent; }
    [[nodiscard]] QWidget *footer() const { return m_footer; }
    [[nodiscard]] QWidget *header() const { return m_header; }
    [[nodiscard]] QWidget *emptyState() const { return m_emptyState; }
    [[nodiscard]] QWidget *form() const { return m_form; }

signals:
    void doneRequested();

protected:
    /// Rebuilds the rail and, when the selected item changed, the form; keeps the form's widgets
    /// (and any typing in them) while the same item stays selected.
    void refresh();
    virtual void buildRail(QVBoxLayout *rail) = 0;
    /// Whether the selected id names an item of the register.
    [[nodiscard]] virtual bool hasSelectedItem() const = 0;
    /// Builds the form of the selected item into `form` (called when the selection changes).
    virtual void buildForm(QWidget *form) = 0;
    /// Shows the selected item's stored values in the form built last.
    virtual void refreshForm() = 0;
    virtual void refreshFooter() = 0;

    /// Rail pieces.
    QWidget *candidateCard(QWidget *parent, QWidget *titleLine, const QString &subtitle, const QString &phrase,
                           const QColor &tint, double outlineOpacity, const std::function<void()> &confirm,
                           const QString &dismissID);
    QWidget *confirmedRow(QWidget *parent, const QUuid &id, const QList<QWidget *> &parts);
    QWidget *addButton(QWidget *parent, const QString &text, const std::function<void()> &add);
    /// The "Detected" label and the quoted phrase, under the scene list of an item found in the script.
    static QWidget *detectedPhraseLabel(const QString &phrase, QWidget *parent);
    /// A "Scenes" field that writes its parsed list.
    QLineEdit *sceneField(QWidget *parent, const QString &placeholder, std::function<void(const QStringList &)> write);

    QHBoxLayout *footerLayout() const { return m_footerLayout; }
    QHBoxLayout *headerLayout() const { return m_headerLayout; }

private:
    std::optional<QUuid> m_selectedID;
    std::optional<QUuid> m_formFor;
    QSet<QString> m_dismissed;
    QWidget *m_header = nullptr;
    QHBoxLayout *m_headerLayout = nullptr;
    QScrollArea *m_rail = nullptr;
    QWidget *m_railContent = nullptr;
    QStackedWidget *m_detail = nullptr;
    QWidget *m_emptyState = nullptr;
    QScrollArea *m_formArea = nullptr;
    QWidget *m_form = nullptr;
    QWidget *m_footer = nullptr;
    QHBoxLayout *m_footerLayout = nullptr;
};

} // namespace tolvex
