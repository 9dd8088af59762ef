// The Write tab's screenplay editor: Fountain text on a page, styled as it is typed, emphasis
// markers hidden away from the caret, Tab and Return rules, caret reports and scroll requests,
// find and replace, and misspelt words underlined.
#pragma once

#include "app/document/text_edits.h"
#include "app/kit/script_room.h"
#include "app/write/fountain_highlighter.h"
#include "app/write/fountain_text_view.h"
#include "app/write/inline_markup.h"
#include "core/line_shapes/heading_case_evidence.h"

#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QScrollArea;
class QKeyEvent;
class QUndoStack;

namespace tolvex {

class CopyClaim;
class EditorSpelling;
class FindBar;
class FormatRouter;
class LayoutCatchUp;
class MatchCount;
class PageContainerView;

class FountainTextEditor : public QWidget
{
    Q_OBJECT

public:
    /// The page text width at `fontSize`: 432 at 12, growing with the size.
    [[nodiscard]] static int pageWidth(double fontSize);
    /// What Tab makes of a line's text (without its line break); nothing for a blank line.
    /// Repeated Tabs cycle a name: NAME, (name), (NAME), NAME …
    [[nodiscard]] static std::optional<QString> tabRewrite(const QString &lineText);
    /// Whether Return at `selection` gives a scene heading its blank line ("\n\n" instead of "\n"):
    /// the line reads as a heading in the script, whose heading case `headings` holds.
    [[nodiscard]] static bool returnAddsBlankLine(const QString &text, const TextRange &selection,
                                                  const HeadingCaseEvidence &headings);

    FountainTextEditor(const QString &text, double fontSize, bool isDarkMode, QWidget *parent = nullptr);
    ~FountainTextEditor() override;

    [[nodiscard]] FountainTextView *textView() const { return m_textView; }
    [[nodiscard]] PageContainerView *pageContainer() const { return m_container; }
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scrollArea; }
    [[nodiscard]] FindBar *findBar() const { return m_findBar; }
    /// Ctrl+F: shows the find bar, seeded with a selection that lies on one line.
    void openFindBar();
    /// Ctrl+H: shows the find bar with its replace field focused (only find on a read-only view).
    void openReplaceBar();
    /// Ctrl+E: the selection, when it lies on one line, becomes the text to find.
    void useSelectionForFind();
    /// Selects the next (previous) match of the find bar's text after (before) the selection,
    /// wrapping around, and scrolls it into view.
    void findNext();
    void findPrevious();
    /// Replaces the selected match and selects the next one; selects the next match when the
    /// selection is none.
    void replaceCurrent();
    /// Replaces every match at once, as one edit of the script; gives how many.
    int replaceAll();
    /// True while Replace or Replace All reports its new script (textReplaced), so that its
    /// owner can bring records named in the replaced words along in the same edit.
    [[nodiscard]] bool isReplacing() const { return m_replacing; }
    /// While a replacement is asked or reported (replacementAsked, textReplaced), the edits it
    /// makes of the script before it, so that its owner need not find them again by comparing
    /// the two scripts.
    [[nodiscard]] const std::vector<TextEdit> &replacedEdits() const { return m_replacedEdits; }
    /// Whether memory written before is ready for the next rewrite of the whole script (a
    /// Replace All, an Undo or Redo of one) up to `growth` characters longer: a long script put
    /// together in fresh memory held the window for a tenth of a second.
    [[nodiscard]] bool isRoomReadyForRewrite(qsizetype growth = 0) const;
    /// What the owner changed along with the replace being reported, said in the find bar
    /// under the replace buttons.
    void setReplaceNotes(const QStringList &notes) { m_replaceNotes = notes; }
    /// The history the editor's edits go into (the document's). The right-click menu's Undo and
    /// Redo act on it and name its steps; without one they are not offered.
    void setUndoStack(QUndoStack *stack);
    /// Puts the document's Undo and Redo in place of the text view's own in `menu`, which the
    /// view's standard context menu made.
    void putDocumentUndoIn(QMenu *menu) const;
    /// Puts `word` in place of `range` of the script as an edit of its own (a spelling correction).
    void replaceRange(const TextRange &range, const QString &word);
    [[nodiscard]] EditorSpelling *spelling() const { return m_spelling; }
    [[nodiscard]] FountainBlockHighlighter *highlighter() const { return m_highlighter; }
    /// The emphasis markers hidden at the current selection.
    [[nodiscard]] std::vector<TextRange> hiddenMarkerRanges() const;
    /// The script exactly as typed or opened, character for character.
    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] double fontSize() const { return m_fontSize; }
    [[nodiscard]] bool isDarkMode() const { return m_isDarkMode; }
    [[nodiscard]] int containerWidth() const { return m_containerWidth; }
    /// The width that shows a whole page line at the current size, its gutters and scroll bar
    /// included; a narrower editor scrolls sideways.
    [[nodiscard]] int readableWidth() const;
    /// Whether a full restyle is waiting for the pause in typing, or for the lines' types.
    [[nodiscard]] bool hasPendingRestyle() const { return m_restyleTimer.isActive() || m_classifying; }
    /// Whether lines far down a long script wait for a later turn of the window to take the
    /// notes or boneyards a change opened or closed above them.
    [[nodiscard]] bool hasLinesWaiting() const;
    /// Runs the styling that waits (for the pause in typing, or for a long script's first
    /// paint) now, if any does.
    void flushPendingRestyle();
    /// Whether lines of a long script still wait for their styles: only its first pages are
    /// styled before it first paints, the rest a stretch a turn after that paint.
    [[nodiscard]] bool hasUnstyledLines() const { return m_highlighter->hasUnstyledLines(); }

    /// Where text from outside comes from, which decides where the caret goes.
    enum class TextSource {
        /// Another window or a command: the caret keeps its offset, clamped to the new end, or,
        /// when the command says what it changed, stays on its words.
        elsewhere,
        /// Undo or Redo: the caret goes to the end of the stretch taken back or put in again,
        /// scrolled into view. A step wholly above the caret's line, or one of many scattered
        /// lines, leaves it on its word instead.
        undoOrRedo,
    };
    /// Text from outside: shown with only the caret kept (not the selection's length). Nothing
    /// happens when the view holds this text already. `edits`, when the caller knows them (the
    /// stretches of a Replace All taken back), are those that make `text` of the text shown:
    /// the caret follows them rather than the span a comparison of the two texts would find.
    void setText(const QString &text, TextSource source = TextSource::elsewhere,
                 const std::vector<TextEdit> *edits = nullptr);
    void setFontSize(double fontSize);
    void setDarkMode(bool isDarkMode);
    void setEditable(bool editable);
    /// Hands the text view to the router so Format commands edit it.
    void setFormatRouter(FormatRouter *router);
    /// Scrolls `range` (clamped to the text) to 20 points below the top of the visible area and
    /// puts the caret at its start.
    void scrollToRange(const TextRange &range);

signals:
    /// The whole text after every edit the writer made (typing, Tab, Return, Format commands),
    /// and the edit that made it of the text before: what the document takes in, so that it need
    /// not compare the two texts to find it.
    void textEdited(const QString &text, const TextEdit &edit);
    /// The whole text after a command replaced parts of it (Replace, Replace All, a spelling
    /// correction): an edit of its own, not part of the typing around it, named `actionName`.
    void textReplaced(const QString &text, const QString &actionName);
    /// The caret offset after a selection change a person caused.
    void cursorChanged(qsizetype location);
    /// Asked before a keystroke (typing, Return, Tab, a line break taken out) edits the script:
    /// the `removed` characters at `from` are to be replaced by `inserted`; `refused` set true
    /// keeps the key from acting.
    void typingAsked(qsizetype from, qsizetype removed, const QString &inserted, bool *refused);
    /// The same, asked quietly for a key that can do less when it would not fit: `fits` set
    /// false says the edit would be refused, and nothing is shown to the writer.
    void typingFitAsked(qsizetype from, qsizetype removed, const QString &inserted, bool *fits);
    /// Asked when a key reads a line as the page does (Return after a heading): `headings` set
    /// to the case the script writes its headings in. Left unanswered, a line that may open a
    /// scene in some script is taken for a heading.
    void headingCaseAsked(HeadingCaseEvidence *headings);
    /// Asked before a command replaces parts of the script (Replace, Replace All, a spelling
    /// correction), with the script as it would then be; `refused` set true keeps it as it is.
    void replacementAsked(const QString &scriptAfter, bool *refused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// The find keys, when no menu of a window took them first.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void contentsChanged(int position, int removed, int added);
    /// Notes the stretch around `edit`, a change the view made, whose line ends the view may
    /// show as other than the script now holds them.
    void noteLineEndsToShow(const TextEdit &edit);
    /// Shows the line ends noted as the script holds them, once the view is done with its change.
    void showNotedLineEnds();
    void selectionChanged();
    void loadText(const QString &text);
    /// Lets the lines take the direction and the shaping their letters need once `added`, text
    /// coming into the script, holds letters written right to left or letters the font shapes.
    void followLetters(QStringView added);
    /// The page's font at `fontSize`: unshaped while the script holds no letters the font shapes.
    [[nodiscard]] QFont pageFont(double fontSize) const;
    bool insertTab();
    bool handleReturn();
    void performDeferredRestyle();
    /// Page Up and Page Down (with Shift, selecting) by the height of the page on screen; false
    /// for any other key.
    bool turnPage(const QKeyEvent &key);
    /// Before the script is changed in place: the restyle's copy not yet made lets go of it.
    void keepTextOwn();
    /// Before a key changes the script in place: one still shared (a read of the names, the
    /// document's value after a key that moved records) is copied into memory written ahead.
    void ownTextForKey();
    /// Restyles the lines `edits` (of the text before them, in increasing order) left, just made,
    /// and retypes the lines around them; inside the layout pass that made them. Edits spread
    /// over a long script restyle at once only their lines near `inSight` (stretches of the text
    /// before them); the others wait for the pool's types (restyleOnPool), as their types do.
    void restyleEdited(const std::vector<TextEdit> &edits, const std::vector<TextRange> &inSight = {});
    /// The stretches of the script the writer may be looking at: the lines on screen, and the
    /// caret's line, which a step may scroll to.
    [[nodiscard]] std::vector<TextRange> stretchesInSight() const;
    /// Every line's type found again on a pool thread, now: the lines keep their looks until
    /// the types land (after a change of the whole text, no pause to wait for).
    void restyleOnPool();
    /// Has memory of a long script's length written ahead for the next rewrite of it (a Replace
    /// All, an Undo or Redo of one), when m_room cannot take it.
    void prepareRoom();
    /// Memory already written that a script of `length` characters can be put together in:
    /// m_room when it is the editor's own, else the room made ahead; null when neither is.
    [[nodiscard]] QString roomForRewrite(qsizetype length);
    /// The script as a pool thread read it, and the type of each of its lines.
    struct Classified
    {
        QString text;
        std::vector<LineType> types;
    };
    /// The restyle after a pause, with the types a pool thread found for the restyle of `round`:
    /// the lines from `firstLine` on take them, a stretch a turn.
    void restyleClassified(quint64 round, std::shared_ptr<const Classified> classified, qsizetype firstLine);
    static void letGo(std::shared_ptr<const Classified> classified);
    /// No restyle waits any more: one was just made.
    void dropPendingRestyle();
    void restyleAll();
    /// Styles the lines the first styling left waiting.
    void styleWaitingLines();
    void applyColours();
    void applyPageGeometry();
    /// Gives the page the height of the whole text, laying all of it out first.
    void followTextHeight();
    /// Gives the page the height the layout reports, as far as it has laid the text out.
    void followReportedHeight(const QSizeF &size);
    /// The page's height for text laid out `laidOutHeight` high: never short of the view's foot
    /// while lines below wait to be laid out.
    [[nodiscard]] int pageHeight(qreal laidOutHeight) const;
    void setTextHeight(int height);
    /// The page's column: as wide as the view, and never narrower than a page line and its gutters.
    void fitContainerWidth();
    void keepCaretInView();
    /// Lays out the lines around the caret at `position` when it lies among lines that wait, and
    /// places them where the writer looks for them on the page; false when they are laid out in
    /// place. The page follows the caret again.
    bool showAhead(qsizetype position);
    /// Keeps the caret's line where the writer sees it through a change laid out over turns.
    void keepCaretsLineInPlace(qreal caretInLine);
    /// How far down its line the caret's row stands.
    [[nodiscard]] qreal caretBelowLineTop() const;
    /// Grows the page to hold the lines laid out ahead where they are lifted to.
    void keepLiftedLinesOnThePage();
    [[nodiscard]] bool caretInSight() const;
    /// The same for the lines around any `position`.
    bool placeAhead(qsizetype position);
    /// Where `position`, far below the lines a long script just opened has laid out so far (up
    /// to `laidOutTo`), stands is asked: the lines around it are laid out and placed ahead, and
    /// the rest over turns.
    void lookFar(qsizetype position, qsizetype laidOutTo);
    /// Where the editor is putting the caret itself (a match found) while it does; -1 otherwise.
    qsizetype m_caretGoingTo = -1;
    /// Where the editor is showing a place without the caret (the script's end) while it does;
    /// -1 otherwise.
    qsizetype m_placeShown = -1;
    /// The writer took the scroll bar to its foot: the move is followed to the script's end.
    bool m_footAsked = false;
    /// Shows the script's last line at the foot of the page, the bar at its foot, when the lines
    /// of a long script just opened do not reach it yet; false, doing nothing, otherwise.
    bool showScriptsEnd();
    /// Lays out the lines the scroll bar brought in sight while the page catches up, before they
    /// are drawn: those next to lines laid out follow them, those far from any are laid out on
    /// their own and placed where the bar's place names them.
    void followSight();
    /// Where `position` stands on the page, judged from where the writer last saw the script.
    [[nodiscard]] qreal likelyPlace(qsizetype position) const;
    /// The line likely to stand at `place` on the page, judged as likelyPlace judges.
    [[nodiscard]] int likelyLine(qreal place) const;
    /// Lines and their places on the page that likelyPlace reads between: the script's first
    /// line, the writer's line where they last saw it, the last line at the page's foot.
    struct PlaceSpan
    {
        qreal fromLine;
        qreal fromPlace;
        qreal toLine;
        qreal toPlace;
    };
    /// The span below the writer's line when `below`, above it otherwise.
    [[nodiscard]] PlaceSpan placeSpan(bool below) const;
    void rememberPlaceSeen();
    void scrollToCaret();
    /// Scrolls the line holding `location` to just below the top of the visible area.
    void scrollToTop(qsizetype location);
    void showMatch(const std::optional<TextRange> &match);
    /// The find bar's query, as it is searched for.
    [[nodiscard]] QString searchedQuery() const;
    /// Has the find bar say how many matches of its query the script holds and which of them
    /// starts at `location`, once they are counted (a long script is counted off the window's thread).
    void countMatches(qsizetype location);
    /// Applies `edits` (in increasing order, not overlapping) to the script and the view at
    /// once (see changeShown for their layout), selects `selection` of the new text and reports the edit as `actionName`.
    /// False, changing nothing, when replacementAsked refused the edit.
    bool applyReplacements(const std::vector<TextEdit> &edits, const TextRange &selection, const QString &actionName);
    /// Runs `change`, which puts `shown` (edits of the text shown, in increasing order) in the
    /// view and leaves a text of `newLength`, laying the page out again over the turns that
    /// follow when the edits are spread over much of a long script.
    void changeShown(const std::vector<TextEdit> &shown, qsizetype newLength, const std::function<void()> &change);
    /// applyReplacements for the find bar's Replace and Replace All, whose owner may rename
    /// records along (isReplacing); its notes wait in m_replaceNotes.
    bool replacing(const std::vector<TextEdit> &edits, const TextRange &selection, const QString &actionName);
    /// Asks typingAsked about an edit of the script; true when it was refused.
    bool typingRefused(qsizetype from, qsizetype removed, const QString &inserted);
    [[nodiscard]] TextRange currentSelection() const;
    /// Where `matches` lie, for the find bar: "2 cues", "3 in dialogue", "1 in action" …
    [[nodiscard]] QStringList placesOf(const std::vector<TextRange> &matches) const;

    FountainTextView *m_textView = nullptr;
    PageContainerView *m_container = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    FindBar *m_findBar = nullptr;
    MatchCount *m_matchCount = nullptr;
    LayoutCatchUp *m_layoutCatchUp = nullptr;
    /// How far the text view stands below its place so that lines laid out ahead of those above
    /// them show where they will stand; 0 when none are.
    qreal m_aheadLift = 0;
    bool m_lifted = false;
    /// Set once the writer moves the scroll bar, until the caret moves: the page stays on what
    /// they look at rather than going back to the caret.
    bool m_sightFollowed = false;
    bool m_followingSight = false;
    /// The writer's line and its place on the page when a change began to be laid out again.
    int m_lineSeen = -1;
    qreal m_placeSeen = 0;
    EditorSpelling *m_spelling = nullptr;
    QPointer<FormatRouter> m_formatRouter;
    QPointer<QUndoStack> m_undoStack;
    FountainBlockHighlighter *m_highlighter = nullptr;
    /// What the document holds, exactly; the view shows it offset for offset.
    QString m_text;
    /// The script a whole rewrite of it (a Replace All, an Undo or Redo of one) left behind:
    /// memory of a script's length already written, which the next such rewrite is put together
    /// in once the document lets go of it. A fresh block of a long script's size took a tenth of
    /// a second to touch on the window's thread.
    QString m_room;
    /// Made ahead once a long script's open has settled and while the find bar is open, for a
    /// rewrite m_room cannot take.
    ScriptRoom m_replaceRoom;
    /// Memory a key copies a long script into when something else still holds it.
    ScriptRoom m_keyRoom;
    /// Set by a Replace All, which hands the document the editor's script: until the next key.
    bool m_sharedWithDocument = false;
    QTimer m_restyleTimer;
    /// A pool thread finds the line types for the restyle after a pause (the last round).
    bool m_classifying = false;
    quint64 m_restyleRound = 0;
    /// The types the pool found, while the lines take them: those of every line when the script
    /// is still the one they were found in.
    std::weak_ptr<const Classified> m_landedTypes;
    /// What the restyle's copy under way holds of the script.
    std::shared_ptr<CopyClaim> m_restyleCopy;
    double m_fontSize = 14;
    bool m_isDarkMode = false;
    bool m_isUpdating = false;
    /// Set while the editor changes only formats or puts in text it already holds.
    bool m_ignoreContentChanges = false;
    /// The stretch of the script whose line ends the page shows anew when the view's change is done.
    std::optional<TextRange> m_lineEndsToShow;
    /// Set while a change of size is under way.
    bool m_holdTextHeight = false;
    /// Set while the page takes a new width that its text is laid out at over turns: the view,
    /// told of it, would lay out every line down to its foot at once.
    bool m_widthChangeUnheard = false;
    bool m_replacing = false;
    /// The script has held letters written right to left: lines take their direction from them.
    bool m_rightToLeftShown = false;
    /// The script has held letters the font shapes: every line is shaped.
    bool m_shapingShown = false;
    QStringList m_replaceNotes;
    std::vector<TextEdit> m_replacedEdits;   ///< while replacementAsked or textReplaced is emitted
    int m_containerWidth = 432;
};

} // namespace tolvex
