// The editor's find bar: a search field with previous and next, match case and whole words, the
// count of matches and where the shown one stands among them, and on an editable script a
// replace field with Replace and Replace All.
#pragma once

#include "app/write/text_search.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tolvex {

class ElidedLabel;

/// The find commands of the Edit menu. An editor outside a window answers the same keys itself.
enum class FindCommand { find, findAndReplace, findNext, findPrevious, useSelectionForFind };

/// Ctrl+F; Ctrl+H; Ctrl+G and F3; Shift+Ctrl+G and Shift+F3; Ctrl+E.
[[nodiscard]] QList<QKeySequence> findCommandKeys(FindCommand command);
/// The command whose keys `keys` are.
[[nodiscard]] std::optional<FindCommand> findCommandForKeys(QKeyCombination keys);

class FindBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(QWidget *parent = nullptr);

    [[nodiscard]] QLineEdit *field() const { return m_field; }
    [[nodiscard]] QString query() const;
    [[nodiscard]] FindOptions options() const;
    /// The count or report; `fullText()` is what it says, shown shortened where room is short.
    [[nodiscard]] ElidedLabel *status() const { return m_status; }
    [[nodiscard]] QToolButton *nextButton() const { return m_next; }
    [[nodiscard]] QToolButton *previousButton() const { return m_previous; }
    [[nodiscard]] QCheckBox *matchCaseBox() const { return m_matchCase; }
    [[nodiscard]] QCheckBox *wholeWordsBox() const { return m_wholeWords; }
    [[nodiscard]] QLineEdit *replaceField() const { return m_replaceField; }
    [[nodiscard]] QString replacement() const;
    [[nodiscard]] QPushButton *replaceButton() const { return m_replace; }
    [[nodiscard]] QPushButton *replaceAllButton() const { return m_replaceAll; }

    /// Shows the bar with the field focused and its text selected.
    void open();
    /// Shows the bar with the replace field focused, when replacing is offered and there is
    /// something to find; with nothing to find yet, the find field takes the typing first.
    void openForReplace();
    /// Offers the replace row; a read-only script is only searched.
    void setReplaceOffered(bool offered);
    [[nodiscard]] bool isReplaceOffered() const { return m_replaceOffered; }
    /// Nothing said while the matches of a new search are counted; the notes of the last
    /// replace go.
    void showCounting();
    /// "2 of 7", "7 matches", "Not found", or nothing while the field is empty. The notes shown
    /// since the count was asked for stay.
    void showPosition(int count, int current);
    /// "Replaced 7: 2 cues, 5 in dialogue" after Replace All, `places` saying where they were;
    /// "Not found" for none. `notes` (what else changed along) show beside the replace buttons
    /// until the next search.
    void showReplaced(int count, const QStringList &places, const QStringList &notes = {});
    /// Says what a replace changed besides the text, on a line of its own under the replace
    /// buttons, wrapped to the bar's width, until the next search; none hides the line.
    void showReplaceNotes(const QStringList &notes);
    /// What the last replace changed besides the text; empty (and hidden) otherwise.
    [[nodiscard]] QLabel *replaceNote() const { return m_replaceNote; }

    /// Narrower than its row of controls: on a narrow pane beside open panels the bar gives way
    /// (its last controls out of sight) rather than widening the window past the screen.
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    void nextRequested();
    void previousRequested();
    /// The query or an option changed: the first match from the caret is wanted.
    void queryEdited();
    void replaceRequested();
    void replaceAllRequested();
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /// Puts the option boxes where they fit whole: in the find row, or on a line of their own
    /// under it when the row has no room for them beside the field and its arrows.
    void placeOptions();

    QLineEdit *m_field = nullptr;
    QWidget *m_findRow = nullptr;
    QWidget *m_options = nullptr;
    QWidget *m_optionsLine = nullptr;
    ElidedLabel *m_status = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWords = nullptr;
    QWidget *m_replaceRow = nullptr;
    QLineEdit *m_replaceField = nullptr;
    QPushButton *m_replace = nullptr;
    QPushButton *m_replaceAll = nullptr;
    QLabel *m_replaceNote = nullptr;
    bool m_replaceOffered = true;
};

} // namespace tolvex
