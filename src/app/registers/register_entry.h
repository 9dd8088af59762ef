// What the three register entry sheets share: the scene-list and head-count readings of their
// text fields, and the frame every sheet is built in (header, rail of detected and confirmed
// items, detail pane with its empty state, footer).
#pragma once

#include "app/kit/form_kit.h"

#include <QColor>
#include <QDialog>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class QAbstractButton;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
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

/// A label that shows its text as typed: user text is never read as markup.
[[nodiscard]] QLabel *plainLabel(const QString &text, QWidget *parent);
/// A plain label for an item's name in the rail: elided with "…" where the row ends, whole in
/// its tooltip.
[[nodiscard]] QLabel *railNameLabel(const QString &text, QWidget *parent);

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
        QString emptyCaption;   ///< while the rail shows detections to confirm
        QString emptyCaptionNothingDetected;   ///< with no detection and nothing in the register
        QString emptyCaptionToSelect;   ///< with no detection and entries in the register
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
    [[nodiscard]] QPushButton *doneButton() const { return m_done; }

    /// Closing writes typing that still waits for its pause: it belongs to the register.
    void done(int result) override;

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

    /// Footer pieces: the summary line stands first; `control` goes before "Done", the export
    /// control after it.
    void setSummary(const QString &text);
    void addFooterControl(QWidget *control);
    void addExportControl(QWidget *control);
    /// An "Export…" button that pops up its (empty) menu, placed as the export control.
    QToolButton *addExportMenu();

    /// A rail section title; a long one wraps rather than widening the rail.
    void addSectionTitle(QVBoxLayout *rail, const QString &title);
    /// The "Confirmed …" title and, for an empty register, the note saying how to add one: by
    /// confirming one of the detections shown above it (`detectionsAbove`), or by hand.
    void addConfirmedTitle(QVBoxLayout *rail, const QString &title, bool empty, bool detectionsAbove);

    /// Form pieces: the column the sections stand in, a text field that commits as typed, the
    /// "Scenes & provenance" section, and the delete button that ends the form.
    static QVBoxLayout *formColumn(QWidget *form);
    QLineEdit *textField(const QString &placeholder, const char *name, std::function<void(const QString &)> commit);
    void addScenesSection(QVBoxLayout *column, const QString &placeholder, std::function<void(const QStringList &)> write,
                          const QString &sourcePhrase);
    void addDeleteButton(QVBoxLayout *column, const QString &text, const std::function<void()> &remove);
    /// Shows the selected item's scenes, leaving a typed list that reads the same alone.
    void showSceneRefs(const QStringList &refs);

    /// The item lists of the registers, edited the same way: every id is a `QUuid` member `id`.
    template <class Item>
    [[nodiscard]] const Item *selectedIn(const QList<Item> &items) const
    {
        if (!m_selectedID)
            return nullptr;
        for (const Item &item : items) {
            if (item.id == *m_selectedID)
                return &item;
        }
        return nullptr;
    }
    /// Appends `item` through `write` (list, action name) and selects it.
    template <class Item, class Write>
    void appendItem(const QList<Item> &items, const Item &item, const QString &actionName, Write write)
    {
        QList<Item> next = items;
        next << item;
        write(next, actionName);
        setSelectedID(item.id);
    }
    /// Applies `change` to the selected item through `write`; a write to an item no longer in the
    /// register is ignored.
    template <class Item, class Write>
    void editSelectedIn(const QList<Item> &items, const QString &actionName, const std::function<void(Item &)> &change,
                        Write write)
    {
        if (!m_selectedID)
            return;
        QList<Item> next = items;
        for (Item &item : next) {
            if (item.id == *m_selectedID) {
                change(item);
                write(next, actionName);
                return;
            }
        }
    }
    /// Removes the selected item through `write` and clears the selection.
    template <class Item, class Write>
    void deleteSelectedIn(const QList<Item> &items, const QString &actionName, Write write)
    {
        if (!m_selectedID)
            return;
        const QUuid id = *m_selectedID;
        QList<Item> next = items;
        next.removeIf([id](const Item &item) { return item.id == id; });
        write(next, actionName);
        setSelectedID(std::nullopt);
    }
    /// The candidates the user has not dismissed, in their order.
    template <class Candidate>
    [[nodiscard]] QList<Candidate> undismissed(const QList<Candidate> &candidates) const
    {
        QList<Candidate> kept;
        for (const Candidate &candidate : candidates) {
            if (!m_dismissed.contains(candidate.id()))
                kept << candidate;
        }
        return kept;
    }

private:
    /// Shows the selected item's form, or the empty state, and the footer.
    void refreshDetail();
    /// The rail's button the mouse is pressing, if any.
    [[nodiscard]] QAbstractButton *pressedRailButton() const;

    std::optional<QUuid> m_selectedID;
    std::optional<QUuid> m_formFor;
    QSet<QString> m_dismissed;
    QWidget *m_header = nullptr;
    QHBoxLayout *m_headerLayout = nullptr;
    QScrollArea *m_rail = nullptr;
    QWidget *m_railContent = nullptr;
    QStackedWidget *m_detail = nullptr;
    Texts m_texts;
    QWidget *m_emptyState = nullptr;
    QLabel *m_emptyCaption = nullptr;
    /// What the rail showed when last built: the empty pane's caption points only at what is there.
    bool m_railShowsDetections = false;
    bool m_registerEmpty = true;
    /// The rail shows the register as it stood when one of its buttons went down.
    bool m_railWaitsForRelease = false;
    QScrollArea *m_formArea = nullptr;
    QWidget *m_form = nullptr;
    QWidget *m_footer = nullptr;
    QHBoxLayout *m_footerLayout = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_done = nullptr;
};

} // namespace tolvex
