// The editor widget: a text view on a page inside a scroll area, and the rules that run between
// the writer's keys and the document.
#include "app/write/fountain_text_editor.h"

#include "app/document/text_edits.h"
#include "app/kit/own_copy.h"
#include "app/write/editor_spelling.h"
#include "app/write/find_bar.h"
#include "app/write/format_actions.h"
#include "app/write/in_place_line_layout.h"
#include "app/write/layout_catch_up.h"
#include "app/write/line_neighbourhood.h"
#include "app/write/match_count.h"
#include "app/write/page_container_view.h"
#include "app/write/script_line_break.h"
#include "app/write/shown_line_types.h"
#include "app/write/shown_text.h"
#include "app/write/styles_catch_up.h"
#include "app/write/turned_line_ends.h"
#include "app/write/text_search.h"
#include "core/fountain_parser.h"
#include "core/regex.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextOption>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtGui/private/qtextdocumentlayout_p.h>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <memory>
#include <span>
#include <utility>

namespace tolvex {

namespace {

constexpr int restyleDelayMs = 150;
/// Edits of a different length made in the script one by one, each moving the rest of it: an
/// Undo of typing makes one or two; more are put together in one pass.
constexpr size_t editsMadeInPlace = 4;
/// Scripts long enough that the memory a Replace All puts the script together in is written
/// ahead, when the replace bar opens: a megabyte and more.
constexpr qsizetype roomPreparedFrom = 512 * 1024;
/// A boneyard deeper than this above an edit is read as this deep: only as many closing marks
/// in the lines read again could tell the difference.
constexpr int mostMarksReadAbove = 64;
/// Lines that take the types the pool found in one turn of the event loop: some milliseconds.
constexpr qsizetype linesRetypedAtOnce = 10000;
/// The stretch of script laid out again in one turn as its lines take new types: a few
/// milliseconds of layout. A boneyard opened high in a long script turns every line below it,
/// and a count of lines let a turn lay out megabytes of long paragraphs.
constexpr qsizetype charactersLaidOutAtOnce = 16 * 1024;
/// Lines styled before a script first shows: several pages, more than any screen holds. The
/// rest are styled a stretch a turn once the first page has painted (StylesCatchUp).
constexpr int firstStyledLines = 300;
/// The characters either side of the lines in sight whose edits are restyled in the edit's own
/// turn: more than a screen holds at the smallest size, so that a scroll finds them styled.
constexpr qsizetype restyledAroundSight = 32 * 1024;
constexpr int pageInset = 40;
/// Lines laid out under a place scrolled to the top of the view while a long script is laid out
/// a step a turn: more than the tallest view holds.
constexpr int linesLaidOutBelowATarget = 200;
// The room kept either side of the page line when the pane is too narrow for it and scrolls.
constexpr int pageGutter = 16;
constexpr int scrollMargin = 20;

// Scoped `isUpdating`: changes the editor makes itself are neither written back nor reported.
class UpdatingScope
{
public:
    explicit UpdatingScope(bool &flag)
        : m_flag(flag)
        , m_previous(flag)
    {
        m_flag = true;
    }
    ~UpdatingScope() { m_flag = m_previous; }
    UpdatingScope(const UpdatingScope &) = delete;
    UpdatingScope &operator=(const UpdatingScope &) = delete;

private:
    bool &m_flag;
    bool m_previous;
};

/// Whether `key` puts text in the script or takes some out, rather than moving the caret or
/// asking for a command.
bool editsTheScript(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
        return true;
    default:
        break;
    }
    // Printable text, as the view types it: without Control (AltGr comes as Control+Alt).
    const QString text = key.text();
    const Qt::KeyboardModifiers control = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    return !text.isEmpty() && text.front().isPrint() && control != Qt::ControlModifier;
}

bool containsLatinCapital(const QString &text)
{
    static const Regex capital(u"[A-Z]");
    return capital.contains(text);
}

/// Whether `text` holds a character written right to left (Hebrew, Arabic and the like): what
/// the layout looks for to set a line right to left.
bool holdsRightToLeft(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        if (code < 0x0590)
            continue;   // no script written right to left comes before Hebrew
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(char16_t(code), text[++i].unicode());
        const QChar::Direction direction = QChar::direction(code);
        if (direction == QChar::DirR || direction == QChar::DirAL)
            return true;
    }
    return false;
}

/// Whether `text` holds a character the font's shaping is needed for: letters that join or
/// combine (Arabic, Hebrew points, the scripts of India, marks set over a letter, Hangul jamo),
/// emoji sequences, and the controls that steer them. The letters, dashes, quotes and symbols of
/// Latin, Greek, Cyrillic, Chinese, Japanese and Korean writing need none: their glyphs stand
/// side by side as the font draws each.
bool holdsShapedLetters(QStringView text)
{
    struct Range
    {
        char16_t first;
        char16_t last;
    };
    static constexpr Range unshaped[] = {
        {0x0370, 0x0482}, {0x048A, 0x052F},   // Greek and Cyrillic, not Cyrillic's combining marks
        {0x1E00, 0x1FFF},                     // accented Latin and Greek, each letter one character
        {0x2010, 0x2027}, {0x2030, 0x205E},   // dashes, quotes, ellipses; not the joiners and direction marks
        {0x20A0, 0x20CF}, {0x2100, 0x21FF},   // currency, letterlike symbols, number forms, arrows
        {0x2E80, 0x2FDF}, {0x3000, 0x3029}, {0x3030, 0x303F},   // radicals, ideographic punctuation
        {0x3041, 0x3098}, {0x309B, 0x30FF},   // kana, not the combining sound marks
        {0x3100, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},   // bopomofo, Han ideographs
        {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFF01, 0xFFEF},   // Hangul syllables, full- and half-width forms
    };
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x0300)
            continue;   // Latin and its symbols
        if (!std::any_of(std::begin(unshaped), std::end(unshaped),
                         [code](const Range &range) { return code >= range.first && code <= range.last; }))
            return true;
    }
    return false;
}

} // namespace

namespace {
/// The most characters a selection may take or leave at once for the lines whose emphasis marks
/// it shows or hides to be restyled in the same turn, each laid out again on its own: some ten
/// pages.
constexpr qsizetype widestSelectionRestyledAtOnce = 16 * 1024;
} // namespace

int FountainTextEditor::pageWidth(double fontSize)
{
    return int(std::lround(fontSize / 12.0 * 432.0));
}

std::optional<QString> FountainTextEditor::tabRewrite(const QString &lineText)
{
    const QString t = lineText.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t != t.toUpper() || !containsLatinCapital(t))
        return lineText.toUpper();
    if (t.startsWith(u'(')) {
        // Only a closing parenthesis is taken off the end: an unclosed "(MARY" keeps its last
        // letter instead of losing it.
        QString inner = t.mid(1);
        if (inner.endsWith(u')'))
            inner.chop(1);
        if (!inner.isEmpty())
            inner.replace(0, 1, inner.left(1).toUpper());
        return inner;
    }
    return u"("_qs + t.toLower() + u")"_qs;
}

bool FountainTextEditor::returnAddsBlankLine(const QString &text, const TextRange &selection,
                                             const HeadingCaseEvidence &headings)
{
    if (selection.length != 0)
        return false;
    const qsizetype caret = selection.location;
    if (caret < 0 || caret > text.size())
        return false;
    if (caret < text.size()) {
        const qsizetype lineEnd = ScriptLineBreak::lengthAt(text, caret);
        if (lineEnd == 0 || caret + lineEnd >= text.size() || ScriptLineBreak::lengthAt(text, caret + lineEnd) > 0)
            return false;
    }
    // The line starts after the line end above it, which an old Mac script ends in "\r" alone.
    qsizetype start = caret;
    while (start > 0 && text.at(start - 1) != u'\n' && text.at(start - 1) != u'\r')
        --start;
    return FountainParser::isSceneHeadingLine(QStringView(text).mid(start, caret - start), headings);
}

FountainTextEditor::FountainTextEditor(const QString &text, double fontSize, bool isDarkMode, QWidget *parent)
    : QWidget(parent)
    , m_fontSize(fontSize)
    , m_isDarkMode(isDarkMode)
{
    m_textView = new FountainTextView;
    m_textView->setObjectName(u"fountainTextView"_qs);
    m_textView->setAcceptRichText(false);
    // The document owns undo; the view keeps no history of its own, so styling can never be
    // undone as if it were an edit.
    m_textView->setUndoRedoEnabled(false);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setLineWrapMode(QTextEdit::WidgetWidth);
    m_textView->setTabChangesFocus(false);

    m_container = new PageContainerView;
    m_container->setObjectName(u"pageContainer"_qs);
    m_container->setAutoFillBackground(true);
    m_container->setPageView(m_textView);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(false);
    // A pane narrower than a page line scrolls sideways rather than cutting the lines off.
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidget(m_container);
    m_scrollArea->viewport()->installEventFilter(this);
    m_container->installEventFilter(this);
    m_textView->installEventFilter(this);
    m_textView->viewport()->installEventFilter(this);
    m_findBar = new FindBar(this);
    m_matchCount = new MatchCount(this);
    connect(m_matchCount, &MatchCount::counted, m_findBar, &FindBar::showPosition);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scrollArea, 1);
    layout->addWidget(m_findBar);
    // The find keys are the Edit menu's; they reach keyPressEvent only when no menu took them.
    connect(m_findBar, &FindBar::nextRequested, this, &FountainTextEditor::findNext);
    connect(m_findBar, &FindBar::previousRequested, this, &FountainTextEditor::findPrevious);
    connect(m_findBar, &FindBar::queryEdited, this, [this] {
        // Typing more of the word keeps the match where it is when it still fits.
        showMatch(TextSearch::next(m_text, searchedQuery(), m_findBar->options(),
                                   m_textView->textCursor().selectionStart()));
    });
    connect(m_findBar, &FindBar::replaceRequested, this, &FountainTextEditor::replaceCurrent);
    connect(m_findBar, &FindBar::replaceAllRequested, this, [this] { (void)replaceAll(); });
    connect(m_findBar, &FindBar::closed, this, [this] {
        m_textView->setFocus(Qt::OtherFocusReason);
        m_replaceRoom.release();
    });

    m_layoutCatchUp = new LayoutCatchUp(m_textView);
    // A place far down a long script just opened (the caret sent to its end, a match found there)
    // asks where it stands while the layout has reached only the first pages.
    if (auto *layout = dynamic_cast<InPlaceLineLayout *>(m_textView->document()->documentLayout()))
        layout->setLookingFar([this](int position, int laidOutTo) { lookFar(position, laidOutTo); });
    connect(m_layoutCatchUp, &LayoutCatchUp::caughtUp, this, &FountainTextEditor::followTextHeight);
    // Lines laid out ahead keep their place on the page while those above them are laid out.
    connect(m_layoutCatchUp, &LayoutCatchUp::aheadMoved, this, [this](qreal by) {
        m_aheadLift -= by;
        m_textView->move(m_textView->x(), int(std::lround(m_aheadLift)));
        keepLiftedLinesOnThePage();
    });
    // Once they stand where they belong the page scrolls by what the guess of their place missed,
    // so that the writer's lines stay where they are on screen.
    // Dropped otherwise, they are laid out again where they belong or the writer went elsewhere.
    connect(m_layoutCatchUp, &LayoutCatchUp::aheadDropped, this, [this](bool placed) {
        const int lift = m_textView->y();
        m_aheadLift = 0;
        m_lifted = false;
        if (lift == 0)
            return;
        m_textView->move(m_textView->x(), 0);
        if (!placed)
            return;
        QScrollBar *bar = m_scrollArea->verticalScrollBar();
        bar->setValue(bar->value() - lift);
        if (m_sightFollowed)
            return;
        // The sight may have changed meanwhile (the find bar's lines): the caret stays in it, as
        // it does when the page scrolls to it once the lines above are laid out.
        scrollToCaret();
    });
    // Scrolled to lines that wait, the page would draw whatever stands there on the view as it
    // is lifted: the script's first lines, or none.
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &FountainTextEditor::followSight);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        m_sightFollowed = true;
        // Told before the bar takes its new place; a move that leaves it where it is brings no
        // change of place to follow.
        QScrollBar *bar = m_scrollArea->verticalScrollBar();
        m_footAsked = bar->sliderPosition() >= bar->maximum() && bar->sliderPosition() != bar->value();
    });
    m_textView->setFont(pageFont(m_fontSize));
    applyPageGeometry();
    applyColours();
    m_textView->setScriptText(&m_text);
    {
        // Left to right until a line written right to left comes in (followLetters):
        // left to find out, the layout reads every line below an edit for its direction at
        // every keystroke, and finds the same answer for a script without such a line.
        QTextDocument *document = m_textView->document();
        QTextOption option = document->defaultTextOption();
        option.setTextDirection(Qt::LeftToRight);
        document->setDefaultTextOption(option);
    }
    // Before the highlighter's own connection: the highlighter reads the script as already changed.
    connect(m_textView->document(), &QTextDocument::contentsChange, this, &FountainTextEditor::contentsChanged);
    // Called once the view's change is done, where the view may change its text again.
    connect(m_textView->document(), &QTextDocument::contentsChanged, this, &FountainTextEditor::showNotedLineEnds);
    {
        const UpdatingScope updating(m_isUpdating);
        // Made on the empty document and deaf while the text goes in, so that only the lines
        // seen first are styled before the window shows.
        m_highlighter = new FountainBlockHighlighter(m_textView->document(), &m_text, m_isDarkMode, m_fontSize);
        m_highlighter->setFirstStylingReach(firstStyledLines);
        m_highlighter->loadUnheard([&] {
            loadText(text);
            // Loading the text reset the page's margins; setting them again changes no character,
            // so the whole-document report it brings is not read as an edit.
            m_ignoreContentChanges = true;
            applyPageGeometry();
            m_ignoreContentChanges = false;
        });
        restyleAll();
    }
    // A Replace All may come soon after the open, before the room the Replace bar asks for is
    // made: put together in fresh memory, the first one held the window a tenth of a second
    // longer than the next. The room is made once the open has settled, so that its making
    // takes nothing from the open's own work.
    if (m_highlighter->hasUnstyledLines()) {
        auto *styling = new StylesCatchUp(this, m_highlighter, m_layoutCatchUp, firstStyledLines,
                                          [this](const std::function<void()> &styling) {
                                              m_ignoreContentChanges = true;
                                              styling();
                                              m_ignoreContentChanges = false;
                                          });
        connect(styling, &StylesCatchUp::finished, this, &FountainTextEditor::prepareRoom);
    } else {
        prepareRoom();
    }

    m_restyleTimer.setSingleShot(true);
    m_restyleTimer.setInterval(restyleDelayMs);
    connect(&m_restyleTimer, &QTimer::timeout, this, &FountainTextEditor::performDeferredRestyle);
    connect(m_textView, &QTextEdit::cursorPositionChanged, this, &FountainTextEditor::selectionChanged);
    // Select All with the caret already at the end moves no caret but still reveals markers.
    connect(m_textView, &QTextEdit::selectionChanged, this, &FountainTextEditor::selectionChanged);
    connect(m_textView, &FountainTextView::tabPressed, this, [this](bool *handled) { *handled = insertTab(); });
    connect(m_textView, &FountainTextView::returnPressed, this, [this](bool *handled) { *handled = handleReturn(); });
    connect(m_textView, &FountainTextView::typingAsked, this, &FountainTextEditor::typingAsked);
    connect(m_textView->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &FountainTextEditor::followReportedHeight);
    followTextHeight();
    m_spelling = new EditorSpelling(this);
}

FountainTextEditor::~FountainTextEditor() = default;

std::vector<TextRange> FountainTextEditor::hiddenMarkerRanges() const
{
    return InlineMarkup::hiddenMarkerRanges(InlineMarkupRun::find(m_text), m_highlighter->selection());
}

void FountainTextEditor::loadText(const QString &text)
{
    followLetters(text);
    m_text = text;
    m_sharedWithDocument = false;
    if (m_text.size() >= roomPreparedFrom)
        m_keyRoom.prepare(m_text.size());
    m_ignoreContentChanges = true;
    m_textView->setPlainText(ShownText::of(text));
    m_ignoreContentChanges = false;
}

TextRange FountainTextEditor::currentSelection() const
{
    const QTextCursor cursor = m_textView->textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

namespace {
/// Whether `text` ends a line: an old Mac script's lines end in "\r" alone. Joined across such
/// line ends, a Replace All over an old Mac script was one edit of the whole script, laid out
/// again whole.
bool holdsLineEnd(QStringView text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

/// `edits` of `text` with those on one line joined, as a comparison of the two texts finds
/// them: each edit put in the page styles and lays its line out again, so a line that holds
/// several of a Replace All's matches is taken once.
std::vector<TextEdit> joinedByLine(const std::vector<TextEdit> &edits, const QString &text)
{
    std::vector<TextEdit> joined;
    joined.reserve(edits.size());
    for (const TextEdit &edit : edits) {
        if (!joined.empty()) {
            TextEdit &last = joined.back();
            const qsizetype gapFrom = last.from + last.removed;
            const QStringView gap = QStringView(text).sliced(gapFrom, edit.from - gapFrom);
            if (!holdsLineEnd(gap) && !holdsLineEnd(edit.inserted) && !holdsLineEnd(last.inserted)) {
                last.inserted += gap;
                last.inserted += edit.inserted;
                last.removed = edit.from + edit.removed - last.from;
                continue;
            }
        }
        joined.push_back(edit);
    }
    return joined;
}

/// The character of `text` at `at`, none past its end: what follows a stretch put in before it.
QChar characterAfter(const QString &text, qsizetype at)
{
    return at >= 0 && at < text.size() ? text.at(at) : QChar();
}

/// Whether `edits` can be those that make a text of `after` characters of one of `before`: a
/// caller's edits of another text than the one shown are not taken.
bool editsFit(const std::vector<TextEdit> &edits, qsizetype before, qsizetype after)
{
    qsizetype end = 0;
    qsizetype grows = 0;
    for (const TextEdit &edit : edits) {
        if (edit.from < end || edit.removed < 0)
            return false;
        end = edit.from + edit.removed;
        grows += edit.inserted.size() - edit.removed;
    }
    return end <= before && before + grows == after;
}
} // namespace

void FountainTextEditor::setText(const QString &text, TextSource source, const std::vector<TextEdit> *knownEdits)
{
    if (m_text == text)
        return;
    const UpdatingScope updating(m_isUpdating);
    const QTextCursor was = m_textView->textCursor();
    const qsizetype start = std::min<qsizetype>(was.selectionStart(), m_text.size());
    // The caret's line starts after a line end: "\n", or "\r" alone in an old Mac script.
    qsizetype lineStart = start;
    while (lineStart > 0 && m_text.at(lineStart - 1) != u'\n' && m_text.at(lineStart - 1) != u'\r')
        --lineStart;
    // The change goes in as the edits it is made of, the last first so that the earlier offsets
    // still hold: the lines between them keep their layout and style, and only the edited lines
    // are laid out and styled again.
    const bool editsKnown = knownEdits && editsFit(*knownEdits, m_text.size(), text.size());
    const std::vector<TextEdit> edits = editsKnown ? *knownEdits : TextEdits::between(m_text, text);
    for (const TextEdit &edit : edits)
        followLetters(edit.inserted);
    const std::vector<TextEdit> shown = TurnedLineEnds::shownWithTheirLineEnds(joinedByLine(edits, m_text), m_text);
    // A step the writer took back or put in again is where they look next, unless it lay on
    // lines above the one they are on (then their place is kept) or was spread over the script.
    const bool toTheChange = source == TextSource::undoOrRedo && edits.size() == 1
                             && edits.front().from + edits.front().removed >= lineStart;
    // Otherwise, after a step or a command that says what it changed (scene numbers put in), the
    // caret stays on the words it was on, moved along by what changed before it. Text of unknown
    // making (another window's) has no words to follow: the caret keeps its offset.
    // A selection the change did not take away stays on its words too, as long as it is narrow
    // enough to be restyled at once (its markers show): a change keeps no wider one.
    qsizetype caret = start;
    qsizetype anchor = -1;
    if (toTheChange) {
        caret = edits.front().from + edits.front().inserted.size();
    } else if (source == TextSource::undoOrRedo || editsKnown) {
        caret = TextEdits::mappedOffset(edits, start);
        const qsizetype end = std::min<qsizetype>(was.selectionEnd(), m_text.size());
        if (end > start && end - start <= widestSelectionRestyledAtOnce) {
            const qsizetype mappedEnd = TextEdits::mappedOffset(edits, end);
            const bool forward = was.position() >= was.anchor();
            anchor = forward ? caret : mappedEnd;
            caret = forward ? mappedEnd : caret;
        }
    }
    caret = std::min<qsizetype>(caret, text.size());
    anchor = std::min<qsizetype>(anchor, text.size());
    keepTextOwn();
    // The edits are made in the editor's own script where it is its own and they move little of
    // it; otherwise the new script is put together once, in memory of the editor's own rather
    // than shared with the document (the next key typed would copy all of it). A long script with
    // no such memory made ready is taken from the document as it stands, as a Replace All leaves
    // it: fresh memory for it costs more than the rest of the change, and the next key copies it
    // into the room made for keys.
    const bool inPlace = m_text.isDetached()
                         && (shown.size() <= editsMadeInPlace || std::all_of(shown.begin(), shown.end(), [](const TextEdit &edit) {
                                return edit.removed == edit.inserted.size();
                            }));
    QString next;
    bool shared = false;
    if (!inPlace) {
        QString room = roomForRewrite(text.size());
        shared = room.isNull() && text.size() >= roomPreparedFrom;
        next = shared ? text : TextEdits::putTogether(m_text, shown, std::move(room));
    }
    const std::vector<TextRange> inSight = stretchesInSight();
    m_ignoreContentChanges = true;
    changeShown(shown, text.size(), [&] {
        m_highlighter->inOneLayoutPass([&] {
            // One cursor for every edit: each one alive in the document is moved along at every edit.
            QTextCursor change(m_textView->document());
            for (auto edit = shown.rbegin(); edit != shown.rend(); ++edit) {
                // Shown as the script will hold it: a "\r" at the end of the text put in ends a line
                // unless the "\n" after it does.
                const QChar next = characterAfter(m_text, edit->from + edit->removed);
                if (inPlace)
                    m_text.replace(edit->from, edit->removed, edit->inserted);
                change.setPosition(int(edit->from));
                change.setPosition(int(edit->from + edit->removed), QTextCursor::KeepAnchor);
                change.insertText(ShownText::of(edit->inserted, next));
            }
            if (!inPlace)
                m_room = std::exchange(m_text, std::move(next));
            m_sharedWithDocument = shared;
            restyleEdited(shown, inSight);
        });
        restyleOnPool();
        m_ignoreContentChanges = false;
        Q_ASSERT(m_text == text);
        if (shared)
            m_keyRoom.prepare(m_text.size());
        QTextCursor cursor = m_textView->textCursor();
        if (anchor >= 0 && anchor != caret) {
            cursor.setPosition(int(anchor));
            cursor.setPosition(int(caret), QTextCursor::KeepAnchor);
        } else {
            cursor.setPosition(int(caret));
        }
        m_textView->setTextCursor(cursor);
        m_highlighter->setSelection(currentSelection());
    });
    // The caret is found on the page once the lines up to it are laid out again.
    if (source == TextSource::undoOrRedo)
        m_layoutCatchUp->whenLaidOutTo(caret, [this] { keepCaretInView(); });
    m_spelling->checkSoon();
    // What the bar says (a count, or what a Replace All replaced) was said of the text before:
    // an Undo that takes the replacements back leaves the matches there again.
    if (m_findBar->isVisible())
        countMatches(-1);
}

void FountainTextEditor::setFontSize(double fontSize)
{
    const QFont font = pageFont(fontSize);
    m_fontSize = fontSize;
    if (qFuzzyCompare(m_textView->font().pointSizeF(), font.pointSizeF()))
        return;
    const UpdatingScope updating(m_isUpdating);
    m_ignoreContentChanges = true;
    QTextDocument *document = m_textView->document();
    if (LayoutCatchUp::spreads(0, document->characterCount())) {
        // Every line of a long script is laid out anew at the new size: over the turns that
        // follow, the caret's line first, kept where the writer saw it. Left to Qt, the page was
        // laid out again from its top in ever longer steps, each holding the window, while the
        // page stayed scrolled to the same point of a page grown or shrunk around it, the
        // caret's line far out of sight once the layout was done.
        rememberPlaceSeen();
        const bool caretSeen = m_lineSeen >= 0 && caretInSight();
        const qreal caretInLine = caretSeen ? caretBelowLineTop() : 0;
        m_holdTextHeight = true;
        m_layoutCatchUp->change([&] {
            m_highlighter->inOneLayoutPass([&] {
                m_textView->setFont(font);
                m_highlighter->setAppearance(m_isDarkMode, m_fontSize);
            });
            // Told of its new width, the view lays its text out down to its foot, the foot of the
            // whole script: the page takes the width here, and its lines come over the turns.
            {
                const QScopedValueRollback quiet(m_widthChangeUnheard, true);
                applyPageGeometry();
            }
            m_layoutCatchUp->givePageAfterChange(QSizeF(m_textView->viewport()->width(), -1));
        });
        m_holdTextHeight = false;
        m_ignoreContentChanges = false;
        if (caretSeen)
            keepCaretsLineInPlace(caretInLine);
        return;
    }
    // The new size, the indents that follow it and the page width are laid out in one pass:
    // the document is given no page to lay out on until the new width arrives. The lines keep
    // their styles, which take their size from the page's font; the page follows the text's
    // height once, when all of it is in place.
    const QSizeF page = document->pageSize();
    m_holdTextHeight = true;
    document->setPageSize(QSizeF());
    m_highlighter->inOneLayoutPass([&] {
        m_textView->setFont(font);
        m_highlighter->setAppearance(m_isDarkMode, m_fontSize);
    });
    applyPageGeometry();
    if (document->pageSize().isNull())   // the width came out the same: the old page it is
        document->setPageSize(page);
    m_holdTextHeight = false;
    m_ignoreContentChanges = false;
    followTextHeight();
}

void FountainTextEditor::setDarkMode(bool isDarkMode)
{
    if (m_isDarkMode == isDarkMode)
        return;
    m_isDarkMode = isDarkMode;
    applyColours();
    const UpdatingScope updating(m_isUpdating);
    m_ignoreContentChanges = true;
    m_highlighter->setAppearance(m_isDarkMode, m_fontSize);
    m_ignoreContentChanges = false;
}

void FountainTextEditor::setEditable(bool editable)
{
    if (m_textView->isReadOnly() == !editable)
        return;
    m_textView->setReadOnly(!editable);
    m_findBar->setReplaceOffered(editable);
    if (!editable)
        m_replaceRoom.release();
}

void FountainTextEditor::setFormatRouter(FormatRouter *router)
{
    m_formatRouter = router;
    if (router)
        router->setTextView(m_textView);
}

void FountainTextEditor::applyColours()
{
    const EditorPalette palette = EditorPalette::forAppearance(m_isDarkMode);
    for (QWidget *widget : {static_cast<QWidget *>(m_textView), m_textView->viewport(),
                            static_cast<QWidget *>(m_container), m_scrollArea->viewport()}) {
        QPalette colours = widget->palette();
        colours.setColor(QPalette::Base, palette.page);
        colours.setColor(QPalette::Window, palette.page);
        colours.setColor(QPalette::Text, palette.text);
        widget->setPalette(colours);
        widget->setAutoFillBackground(true);
    }
}

void FountainTextEditor::applyPageGeometry()
{
    QTextDocument *document = m_textView->document();
    // Set once: each setting is a change of the whole document, styled and laid out again.
    if (document->documentMargin() != 0)
        document->setDocumentMargin(0);
    QTextFrameFormat frame = document->rootFrame()->frameFormat();
    if (frame.topMargin() != pageInset || frame.bottomMargin() != pageInset || frame.leftMargin() != 0
        || frame.rightMargin() != 0) {
        frame.setTopMargin(pageInset);
        frame.setBottomMargin(pageInset);
        frame.setLeftMargin(0);
        frame.setRightMargin(0);
        document->rootFrame()->setFrameFormat(frame);
    }
    m_containerWidth = pageWidth(m_fontSize);
    m_textView->setFixedWidth(m_containerWidth);
    fitContainerWidth();
    m_container->centrePage();
}

int FountainTextEditor::readableWidth() const
{
    return m_containerWidth + 2 * pageGutter + m_scrollArea->verticalScrollBar()->sizeHint().width()
           + 2 * m_scrollArea->frameWidth();
}

void FountainTextEditor::fitContainerWidth()
{
    m_container->resize(std::max(m_scrollArea->viewport()->width(), m_containerWidth + 2 * pageGutter),
                        std::max(1, m_textView->height()));
}

void FountainTextEditor::followTextHeight()
{
    // Lines still to be laid out again count for no height: the page keeps its height until
    // they are (caughtUp).
    if (m_holdTextHeight || m_layoutCatchUp->isCatchingUp())
        return;
    setTextHeight(int(std::ceil(m_textView->document()->size().height())));
}

void FountainTextEditor::followReportedHeight(const QSizeF &size)
{
    // A long script is laid out a step at a time after its first page has painted (asking for
    // the whole height here laid out all of it before the window could show), and the page
    // grows with each step. A change laid out again over turns keeps the page's height until
    // it is done: the height of its first lines would scroll the writer's place away.
    if (m_holdTextHeight || m_layoutCatchUp->isCatchingUp())
        return;
    setTextHeight(pageHeight(size.height()));
}

int FountainTextEditor::pageHeight(qreal laidOutHeight) const
{
    const int text = int(std::ceil(laidOutHeight));
    // Qt's layout reports the lines it has laid out so far, a stretch of some two thousand
    // points at first, and lays out more only as far as the page reaching down asks it to: a
    // page of that height left the rest of a taller view bare at the first paint. While lines
    // wait below, the page reaches at least to the foot of the view, and its paint lays out
    // the lines it shows.
    const auto *layout = qobject_cast<const QTextDocumentLayout *>(m_textView->document()->documentLayout());
    if (!layout || layout->layoutStatus() >= 100)
        return text;
    const int sightFoot = m_scrollArea->verticalScrollBar()->value() + m_scrollArea->viewport()->height() - m_textView->y();
    return std::max(text, sightFoot);
}

void FountainTextEditor::setTextHeight(int height)
{
    if (m_textView->height() != height)
        m_textView->setFixedHeight(std::max(1, height));
}

bool FountainTextEditor::turnPage(const QKeyEvent &key)
{
    // The text view is as tall as the script and the page scrolls around it: left to itself it
    // pages by its own height, the whole script, and Page Down lands on the last line. A page
    // here is what the page shows.
    const bool down = key.key() == Qt::Key_PageDown;
    if ((!down && key.key() != Qt::Key_PageUp) || (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return false;
    const int sight = m_scrollArea->viewport()->height();
    // The caret moves by its place on the page: the lines two pages around it must stand as they
    // are drawn, not wait to be laid out again. Those far above it may wait: the caret moves by
    // its place among the lines around it, which is the same wherever they stand.
    (void)showAhead(m_textView->textCursor().position());
    const int page = std::max(1, sight - m_textView->cursorRect().height());
    const int step = down ? page : -page;
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    bar->setValue(bar->value() + step);
    const QRect caret = m_textView->cursorRect();
    // Above the first line the page's margin answers the script's start, and below the last
    // its end: past them the caret goes to the first or the last line, keeping its column there
    // as a page turned anywhere else does.
    const int firstLine = m_textView->cursorRect(QTextCursor(m_textView->document())).center().y();
    // A last line still to be laid out has no place yet, and asking for one would lay out every
    // line above it: the foot of the page bounds the caret until it is laid out. Even a cursor
    // moved to the end asks, for its column.
    const QTextBlock lastBlock = m_textView->document()->lastBlock();
    int lastLine = m_textView->height();
    if (lastBlock.layout()->lineCount() > 0) {
        QTextCursor end(lastBlock);
        end.movePosition(QTextCursor::EndOfBlock);
        lastLine = m_textView->cursorRect(end).center().y();
    }
    const QPoint to(caret.center().x(), std::clamp(caret.center().y() + step, std::min(firstLine, caret.center().y()),
                                                   std::max(lastLine, caret.center().y())));
    QTextCursor cursor = m_textView->textCursor();
    cursor.setPosition(m_textView->cursorForPosition(to).position(),
                       key.modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    m_textView->setTextCursor(cursor);
    keepCaretInView();
    return true;
}

bool FountainTextEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (m_widthChangeUnheard && event->type() == QEvent::Resize && watched == m_textView->viewport())
        return true;
    if (event->type() == QEvent::KeyPress && watched == m_textView && turnPage(*static_cast<QKeyEvent *>(event)))
        return true;
    if (event->type() == QEvent::KeyPress && watched == m_textView && m_layoutCatchUp->isCatchingUp()
        && editsTheScript(*static_cast<QKeyEvent *>(event)) && !m_textView->isReadOnly()) {
        // The lines around the caret are laid out before the key edits among them: left to wait,
        // the key's line was laid out by Qt after a walk over every line from the top of the
        // script, and the lines around it right after, all in the key's turn.
        (void)showAhead(m_textView->textCursor().position());
    }
    if (event->type() == QEvent::MouseButtonPress
        && (watched == m_container || watched == m_scrollArea->viewport())) {
        // A click on the page beside or below the text puts the caret at the nearest place.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            QWidget *textArea = m_textView->viewport();
            const QPoint local = textArea->mapFromGlobal(mouse->globalPosition().toPoint());
            // Below the last line the layout answers the end of the text; the nearest place is
            // on the last line, level with the click.
            QTextDocument *document = m_textView->document();
            const QRectF lastLine = document->documentLayout()->blockBoundingRect(document->lastBlock());
            const int textBottom = int(lastLine.bottom()) - 2 - m_textView->verticalScrollBar()->value();
            const QPoint nearest(std::clamp(local.x(), 0, std::max(0, textArea->width() - 1)),
                                 std::clamp(local.y(), 0, std::max(0, std::min(textArea->height() - 1, textBottom))));
            m_textView->setTextCursor(m_textView->cursorForPosition(nearest));
            m_textView->setFocus(Qt::MouseFocusReason);
            return true;
        }
    }
    if (event->type() == QEvent::Resize) {
        if (watched == m_textView) {
            m_container->followPageHeight();
        } else if (watched == m_scrollArea->viewport()) {
            fitContainerWidth();
            // A view grown while the lines are still being laid out takes a page as tall.
            if (const auto *layout = qobject_cast<const QTextDocumentLayout *>(m_textView->document()->documentLayout()))
                followReportedHeight(layout->dynamicDocumentSize());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FountainTextEditor::changeShown(const std::vector<TextEdit> &shown, qsizetype newLength,
                                     const std::function<void()> &change)
{
    if (shown.empty()
        || !LayoutCatchUp::spreads(shown.front().from,
                                   shown.back().from + shown.back().removed + newLength - m_text.size())) {
        change();
        return;
    }
    rememberPlaceSeen();
    const bool caretSeen = m_lineSeen >= 0 && caretInSight();
    const qreal caretInLine = caretSeen ? caretBelowLineTop() : 0;
    m_layoutCatchUp->change(change);
    if (caretSeen)
        keepCaretsLineInPlace(caretInLine);
}

qreal FountainTextEditor::caretBelowLineTop() const
{
    return m_textView->cursorRect().top()
           - m_textView->document()->documentLayout()->blockBoundingRect(m_textView->textCursor().block()).top();
}

bool FountainTextEditor::caretInSight() const
{
    const QRect caret = m_textView->cursorRect();
    const int top = m_textView->viewport()->mapTo(m_container, caret.topLeft()).y() - m_scrollArea->verticalScrollBar()->value();
    return top >= 0 && top + caret.height() <= m_scrollArea->viewport()->height();
}

void FountainTextEditor::keepCaretsLineInPlace(qreal caretInLine)
{
    // Shown again by the bar's place, the page would show other lines there once those above
    // the writer's grew or shrank with the change (and the caret's line far out of sight): the
    // lines around the caret are laid out ahead where the writer saw them, and kept there as the
    // lines above catch up. In a turn of its own, so that neither the change's turn nor the
    // catch-up's first pass does more.
    const qsizetype caret = m_textView->textCursor().position();
    const int scrolled = m_scrollArea->verticalScrollBar()->value();
    m_layoutCatchUp->runInATurnOfItsOwn([this, caret, scrolled, caretInLine] {
        if (!m_layoutCatchUp->isCatchingUp() || m_textView->textCursor().position() != caret
            || m_scrollArea->verticalScrollBar()->value() != scrolled || m_layoutCatchUp->isAhead(caret)
            || !showAhead(caret))
            return;
        // Its line may wrap anew: the caret's own row stays put, not the line's top.
        m_aheadLift += caretInLine - caretBelowLineTop();
        m_textView->move(m_textView->x(), int(std::lround(m_aheadLift)));
        keepLiftedLinesOnThePage();
    });
}

void FountainTextEditor::keepLiftedLinesOnThePage()
{
    // Lines above those laid out ahead that came out taller push them down the view by more
    // than the page's height, held while it catches up, leaves room for: the page grows to hold
    // them where they are shown.
    if (m_aheadLift >= 0)
        return;
    const int needed = int(std::ceil(m_textView->document()->documentLayout()->documentSize().height()))
                       + m_scrollArea->viewport()->height();
    if (needed > m_textView->height())
        m_textView->setFixedHeight(needed);
}

void FountainTextEditor::restyleAll()
{
    dropPendingRestyle();
    m_ignoreContentChanges = true;
    m_highlighter->restyle();
    m_ignoreContentChanges = false;
}

void FountainTextEditor::styleWaitingLines()
{
    if (!m_highlighter->hasUnstyledLines())
        return;
    m_ignoreContentChanges = true;
    m_highlighter->styleWaitingLines();
    m_ignoreContentChanges = false;
}

void FountainTextEditor::contentsChanged(int position, int removed, int added)
{
    if (m_ignoreContentChanges)
        return;
    QTextDocument *document = m_textView->document();
    const qsizetype shownLength = std::max(0, document->characterCount() - 1);
    // The view counts its closing paragraph separator in some reports; the script has none.
    const qsizetype from = std::clamp<qsizetype>(position, 0, m_text.size());
    const qsizetype gone = std::clamp<qsizetype>(removed, 0, m_text.size() - from);
    const qsizetype come = std::clamp<qsizetype>(added, 0, shownLength - from);
    QTextCursor span(document);
    span.setPosition(int(from));
    span.setPosition(int(from + come), QTextCursor::KeepAnchor);
    QString inserted = span.selectedText();
    inserted.replace(QChar::ParagraphSeparator, u'\n');
    followLetters(inserted);
    if (gone == come && ShownText::of(QStringView(m_text).mid(from, gone), characterAfter(m_text, from + gone)) == inserted)
        return;   // formats only
    // What the view shows in place of a character goes into the script as that character.
    const QString &incoming = m_textView->incomingText();
    TextEdit edit{from, gone, ShownText::scriptOf(inserted, QStringView(m_text).mid(from, gone), incoming)};
    if (m_text.size() - gone + come == shownLength) {
        // In place: the script is the editor's own, shared with no one while it is typed into.
        ownTextForKey();
        m_text.replace(from, gone, edit.inserted);
    } else {
        // A report that does not add up: take the view's text, keeping the script's own
        // characters where the view shows them unchanged.
        QString shown = document->toRawText();
        shown.replace(QChar::ParagraphSeparator, u'\n');
        const qsizetype shorter = std::min(m_text.size(), shown.size());
        qsizetype prefix = 0;
        while (prefix < shorter && ShownText::shows(m_text.at(prefix), shown.at(prefix)))
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < shorter - prefix
               && ShownText::shows(m_text.at(m_text.size() - 1 - suffix), shown.at(shown.size() - 1 - suffix)))
            ++suffix;
        const qsizetype removedHere = m_text.size() - suffix - prefix;
        edit = {prefix, removedHere,
                ShownText::scriptOf(QStringView(shown).mid(prefix, shown.size() - suffix - prefix),
                                    QStringView(m_text).mid(prefix, removedHere), incoming)};
        ownTextForKey();
        m_text.replace(edit.from, edit.removed, edit.inserted);
        followLetters(QStringView(shown).mid(prefix, shown.size() - suffix - prefix));
    }
    noteLineEndsToShow(edit);
    // The line being edited is styled with the caret where the edit leaves it.
    m_highlighter->setSelectionQuietly({from + come, 0});
    if (m_isUpdating)
        return;
    emit textEdited(m_text, edit);
    m_restyleTimer.start();
}

void FountainTextEditor::noteLineEndsToShow(const TextEdit &edit)
{
    // The "\r" before the edit may meet a "\n" now, or have lost the one it had; text moved
    // within the page may end in a "\r" that the "\n" of its old place followed.
    const qsizetype end = edit.from + edit.inserted.size();
    TextRange stretch{std::max<qsizetype>(edit.from - 1, 0), 0};
    stretch.length = end - stretch.location;
    if (m_lineEndsToShow) {
        // The stretch noted by the view's earlier change in the same step, moved along by this one.
        const qsizetype grown = edit.inserted.size() - edit.removed;
        const auto moved = [&](qsizetype at, qsizetype inside) {
            if (at <= edit.from)
                return at;
            return at >= edit.from + edit.removed ? at + grown : inside;
        };
        const qsizetype from = std::min(stretch.location, moved(m_lineEndsToShow->location, edit.from));
        const qsizetype to = std::max(end, moved(m_lineEndsToShow->end(), end));
        stretch = {from, to - from};
    }
    m_lineEndsToShow = stretch;
}

void FountainTextEditor::showNotedLineEnds()
{
    if (!m_lineEndsToShow)
        return;
    const TextRange noted = *std::exchange(m_lineEndsToShow, std::nullopt);
    const qsizetype from = std::clamp<qsizetype>(noted.location, 0, m_text.size());
    const qsizetype to = std::clamp<qsizetype>(noted.end(), from, m_text.size());
    QTextDocument *document = m_textView->document();
    const QStringView stretch = QStringView(m_text).sliced(from, to - from);
    std::vector<TextEdit> turned;
    for (qsizetype at = stretch.indexOf(u'\r'); at >= 0; at = stretch.indexOf(u'\r', at + 1)) {
        const qsizetype place = from + at;
        QChar shown = ShownText::of(QStringView(m_text).sliced(place, 1), characterAfter(m_text, place + 1)).front();
        if (shown == u'\n')
            shown = QChar::ParagraphSeparator;
        if (document->characterAt(int(place)) != shown)
            turned.push_back({place, 1, u"\r"_qs});
    }
    if (turned.empty())
        return;
    const UpdatingScope updating(m_isUpdating);
    m_ignoreContentChanges = true;
    m_highlighter->inOneLayoutPass([&] {
        QTextCursor change(document);
        for (auto edit = turned.rbegin(); edit != turned.rend(); ++edit) {
            // The new look goes in after the old before the old goes: a cursor on either side of
            // the line end stays on its side.
            change.setPosition(int(edit->from + 1));
            change.insertText(ShownText::of(edit->inserted, characterAfter(m_text, edit->from + 1)));
            change.setPosition(int(edit->from));
            change.setPosition(int(edit->from + 1), QTextCursor::KeepAnchor);
            change.removeSelectedText();
        }
        restyleEdited(turned);
    });
    m_ignoreContentChanges = false;
}

void FountainTextEditor::followLetters(QStringView added)
{
    const bool shaping = !m_shapingShown && holdsShapedLetters(added);
    const bool rightToLeft = !m_rightToLeftShown && holdsRightToLeft(added);
    if (!shaping && !rightToLeft)
        return;
    // From now on every line is shaped, or takes the direction its letters give it, as it is
    // laid out again.
    m_shapingShown = m_shapingShown || shaping;
    m_rightToLeftShown = m_rightToLeftShown || rightToLeft;
    const auto layOutAnew = [&] {
        if (shaping)
            m_textView->setFont(pageFont(m_fontSize));
        if (!rightToLeft)
            return;
        QTextDocument *document = m_textView->document();
        QTextOption option = document->defaultTextOption();
        option.setTextDirection(Qt::LayoutDirectionAuto);
        document->setDefaultTextOption(option);
    };
    // Every line is laid out again: over the turns that follow in a long script, which the
    // letter's own key must not wait for.
    if (LayoutCatchUp::spreads(0, m_textView->document()->characterCount())) {
        rememberPlaceSeen();
        m_layoutCatchUp->change(layOutAnew);
    } else {
        layOutAnew();
    }
}

QFont FountainTextEditor::pageFont(double fontSize) const
{
    QFont font = EditorFonts::forSize(fontSize).regular;
    // Shaping each line through the font held a Replace All over the largest script for most of
    // a second more, and changes nothing on a page of Courier set in Latin letters, which has
    // neither kerning nor ligatures: it is left out until the script holds letters it shapes.
    if (!m_shapingShown)
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

void FountainTextEditor::flushPendingRestyle()
{
    styleWaitingLines();
    if (hasPendingRestyle()) {
        const UpdatingScope updating(m_isUpdating);
        restyleAll();
    }
    m_highlighter->styleLinesWaiting();
}

bool FountainTextEditor::hasLinesWaiting() const
{
    return m_highlighter->hasLinesWaiting();
}

void FountainTextEditor::dropPendingRestyle()
{
    m_restyleTimer.stop();
    m_classifying = false;
}

void FountainTextEditor::restyleEdited(const std::vector<TextEdit> &edits, const std::vector<TextRange> &inSight)
{
    // Each edited line is styled where it now stands. A line's type follows its neighbours
    // ("MAYA" replaced by "Maya" is a cue no more, an Undo can make action a cue): the lines
    // around each edit are read again here and those the edits turned are restyled in the same
    // pass (restyled in a pass of their own, they would lay out again everything between the
    // first and the last of them). Reading every line of a long script again held the window
    // far too long: the pool finds the types of the rest (restyleOnPool).
    std::vector<TextRange> around;
    qsizetype shift = 0;
    qsizetype aroundLength = 0;
    for (const TextEdit &edit : edits) {
        const qsizetype from = edit.from + shift;
        shift += edit.inserted.size() - edit.removed;
        const TextRange stretch = LineNeighbourhood::around(m_text, from, from + edit.inserted.size());
        if (!around.empty() && stretch.location <= around.back().end()) {
            aroundLength -= around.back().length;
            around.back().length = std::max(around.back().end(), stretch.end()) - around.back().location;
        } else {
            around.push_back(stretch);
        }
        aroundLength += around.back().length;
    }
    // Edits all over the script: their lines keep their types until the pool's land, and those
    // out of sight their looks too (styling every one of thousands of lines held the window for
    // a tenth of a second); the retype that takes the types restyles them.
    const bool spread = aroundLength > LineNeighbourhood::mostReadHere;
    const auto nearSight = [&](const TextEdit &edit) {
        return std::any_of(inSight.begin(), inSight.end(), [&](const TextRange &sight) {
            return edit.from <= sight.end() + restyledAroundSight
                   && edit.from + edit.removed + restyledAroundSight >= sight.location;
        });
    };
    shift = 0;
    for (const TextEdit &edit : edits) {
        const qsizetype from = edit.from + shift;
        if (spread && !inSight.empty() && !nearSight(edit))
            m_highlighter->restyleLater(from, from + edit.inserted.size());
        else
            m_highlighter->restyleRange(from, from + edit.inserted.size());
        shift += edit.inserted.size() - edit.removed;
    }
    if (spread)
        return;
    QTextDocument *document = m_textView->document();
    for (const TextRange &stretch : around) {
        const int firstLine = document->findBlock(int(stretch.location)).blockNumber();
        // A stretch deep in a boneyard is read under the marks that opened it above, or its
        // lines would take the looks of the script they hide.
        const int open = std::min(m_highlighter->boneyardsOpenAbove(firstLine), mostMarksReadAbove);
        std::vector<LineType> types =
            ShownLineTypes::ofBody(u"/*\n"_qs.repeated(open) + m_text.sliced(stretch.location, stretch.length));
        types.erase(types.begin(), types.begin() + std::min<qsizetype>(open, qsizetype(types.size())));
        m_highlighter->retype(firstLine, types);
    }
}

std::vector<TextRange> FountainTextEditor::stretchesInSight() const
{
    const QTextCursor caret = m_textView->textCursor();
    std::vector<TextRange> stretches{{caret.selectionStart(), caret.selectionEnd() - caret.selectionStart()}};
    // Asked of a layout still catching up, the lines on screen would be laid out first: the
    // caret's place stands for them then.
    const QRect sight = m_textView->viewport()->visibleRegion().boundingRect();
    if (m_layoutCatchUp->isCatchingUp() || sight.isEmpty())
        return stretches;
    QAbstractTextDocumentLayout *layout = m_textView->document()->documentLayout();
    const int scrolled = m_textView->verticalScrollBar()->value();
    const int top = layout->hitTest(QPointF(0, sight.top() + scrolled), Qt::FuzzyHit);
    const int bottom = layout->hitTest(QPointF(sight.right(), sight.bottom() + scrolled), Qt::FuzzyHit);
    if (top >= 0 && bottom >= top)
        stretches.push_back({top, bottom - top});
    return stretches;
}

void FountainTextEditor::prepareRoom()
{
    if (m_text.size() < roomPreparedFrom || m_textView->isReadOnly()
        || (m_room.isDetached() && m_room.capacity() >= m_text.size()))
        return;
    m_replaceRoom.prepare(m_text.size());
}

bool FountainTextEditor::isRoomReadyForRewrite(qsizetype growth) const
{
    const qsizetype length = m_text.size() + growth;
    return (m_room.isDetached() && m_room.capacity() >= length) || m_replaceRoom.isReadyFor(length);
}

QString FountainTextEditor::roomForRewrite(qsizetype length)
{
    if (m_room.isDetached() && m_room.capacity() >= length)
        return std::exchange(m_room, QString());
    // The script the last rewrite left is still the document's (its save, its recovery copy),
    // or none was left: the room made ahead, when there is one.
    return m_replaceRoom.take(length);
}

void FountainTextEditor::restyleOnPool()
{
    m_restyleTimer.stop();
    performDeferredRestyle();
}

void FountainTextEditor::performDeferredRestyle()
{
    // A room a key took is made again in the pause after it.
    if (m_text.size() >= roomPreparedFrom)
        m_keyRoom.prepare(m_text.size());
    // Finding the type of every line of a long script held the window for a few hundred
    // milliseconds after each pause: a pool thread finds them, in its own copy of the script,
    // and the lines take them here if the script is still what they were found in.
    const quint64 round = ++m_restyleRound;
    m_classifying = true;
    QPointer<FountainTextEditor> guard(this);
    m_restyleCopy = runOnOwnCopy(m_text, [guard, round](QString own) {
        auto classified = std::make_shared<Classified>();
        classified->text = std::move(own);
        classified->types = ShownLineTypes::ofBody(classified->text);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, round, classified = std::shared_ptr<const Classified>(std::move(classified))]() mutable {
                if (guard)
                    guard->restyleClassified(round, std::move(classified), 0);
                else
                    letGo(std::move(classified));
            },
            Qt::QueuedConnection);
    });
}

void FountainTextEditor::keepTextOwn()
{
    // On a busy machine the thread for copies may not have begun the restyle's copy when the
    // next key comes: changed while shared, the script would be copied whole here, for the key.
    // The restyle the key starts again takes a copy of the script the key leaves.
    if (!m_restyleCopy || m_text.isDetached())
        return;
    const bool copied = std::exchange(m_restyleCopy, nullptr)->withdraw();
    if (copied)
        return;
    m_classifying = false;
    if (!m_restyleTimer.isActive())
        m_restyleTimer.start();
}

void FountainTextEditor::ownTextForKey()
{
    // Shared with the document since a Replace All, the script is copied whatever the restyle's
    // copy does: the key does not wait for that copy to be made, which it may be at that moment.
    if (std::exchange(m_sharedWithDocument, false) && !m_text.isDetached()) {
        if (QString copy = m_keyRoom.copyOf(m_text); !copy.isNull()) {
            m_text = std::move(copy);
            return;
        }
    }
    keepTextOwn();
    if (m_text.isDetached())
        return;
    if (QString copy = m_keyRoom.copyOf(m_text); !copy.isNull())
        m_text = std::move(copy);
}

void FountainTextEditor::letGo(std::shared_ptr<const Classified> classified)
{
    // On the pool: letting a long script's memory go takes a while.
    if (classified)
        QThreadPool::globalInstance()->start([gone = std::move(classified)] {});
}

void FountainTextEditor::restyleClassified(quint64 round, std::shared_ptr<const Classified> classified,
                                           qsizetype firstLine)
{
    if (round != m_restyleRound || !m_classifying)
        return letGo(std::move(classified));
    if (classified->text != m_text) {
        // Typed on meanwhile: the restyle after that edit's pause follows.
        m_classifying = false;
        if (!m_restyleTimer.isActive())
            m_restyleTimer.start();
        return letGo(std::move(classified));
    }
    m_landedTypes = classified;
    // A room a rewrite took is made again while the writer may replace again: once the copy and
    // the reading of the new script are done, so that its making takes no core from them.
    if (firstLine == 0 && !m_findBar->isHidden())
        prepareRoom();
    if (m_layoutCatchUp->isCatchingUp()) {
        // Lines restyled while the page is laid out again would have it laid out whole at once:
        // they take their types once it has caught up.
        connect(
            m_layoutCatchUp, &LayoutCatchUp::caughtUp, this,
            [this, round, firstLine, classified = std::move(classified)]() mutable {
                restyleClassified(round, std::move(classified), firstLine);
            },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    // Each line's type compared with the one it shows, for every line of a long script, held
    // the window for tens of milliseconds: the lines take them a stretch at a time, the window
    // turning to its events between two stretches.
    const std::span<const LineType> types(classified->types);
    qsizetype count = std::min<qsizetype>(linesRetypedAtOnce, qsizetype(types.size()) - firstLine);
    {
        const UpdatingScope updating(m_isUpdating);
        m_ignoreContentChanges = true;
        count = m_highlighter->retype(firstLine, types.subspan(size_t(firstLine), size_t(std::max<qsizetype>(0, count))),
                                      charactersLaidOutAtOnce);
        m_ignoreContentChanges = false;
    }
    // No line took its type when the turn had styled its share already: the next turn goes on.
    const qsizetype next = firstLine + count;
    if (next >= qsizetype(types.size())) {
        m_classifying = false;
        return letGo(std::move(classified));
    }
    QTimer::singleShot(0, this, [this, round, next, classified = std::move(classified)]() mutable {
        restyleClassified(round, std::move(classified), next);
    });
}

void FountainTextEditor::selectionChanged()
{
    if (m_isUpdating)
        return;
    {
        const UpdatingScope updating(m_isUpdating);
        m_ignoreContentChanges = true;
        const TextRange old = m_highlighter->selection();
        const TextRange selection = currentSelection();
        const auto restyle = [&] { m_highlighter->setSelection(selection); };
        // A selection grown or taken away over much of a long script (Select All, the click after
        // it) shows or hides the marks of every emphasis in it. Each of those lines restyled on
        // its own was laid out again with every line below it, which held the window for seconds:
        // the page is laid out again once, over the turns that follow.
        if (std::max(old.length, selection.length) > widestSelectionRestyledAtOnce)
            m_layoutCatchUp->change(restyle);
        else
            restyle();
        m_ignoreContentChanges = false;
    }
    if (!m_textView->isHandlingUserEvent())
        return;
    keepCaretInView();
    emit cursorChanged(m_textView->textCursor().selectionStart());
}

bool FountainTextEditor::applyReplacements(const std::vector<TextEdit> &edits, const TextRange &selection,
                                           const QString &actionName)
{
    // The script is put together once: replacing in place would move the rest of a long script
    // once for every match.
    QString replaced = TextEdits::putTogether(m_text, edits, roomForRewrite(TextEdits::lengthAfter(m_text, edits)));
    bool refused = false;
    m_replacedEdits = edits;
    emit replacementAsked(replaced, &refused);
    if (refused) {
        m_replacedEdits.clear();
        m_room = std::move(replaced);
        return false;
    }
    for (const TextEdit &edit : edits)
        followLetters(edit.inserted);
    {
        const UpdatingScope updating(m_isUpdating);
        m_ignoreContentChanges = true;
        // The last first, so that the earlier offsets still hold; every edited line is styled
        // once, in one pass, however many there are, and laid out in it unless the edits are
        // spread over much of a long script (then over the turns that follow).
        const std::vector<TextEdit> shown = TurnedLineEnds::shownWithTheirLineEnds(joinedByLine(edits, m_text), m_text);
        const std::vector<TextRange> inSight = stretchesInSight();
        changeShown(shown, replaced.size(), [&] {
            m_highlighter->inOneLayoutPass([&] {
                QTextCursor change(m_textView->document());
                for (auto edit = shown.rbegin(); edit != shown.rend(); ++edit) {
                    change.setPosition(int(edit->from));
                    change.setPosition(int(edit->from + edit->removed), QTextCursor::KeepAnchor);
                    change.insertText(ShownText::of(edit->inserted, characterAfter(m_text, edit->from + edit->removed)));
                }
                m_room = std::exchange(m_text, std::move(replaced));
                restyleEdited(shown, inSight);
            });
            restyleOnPool();
            m_ignoreContentChanges = false;
            QTextCursor cursor = m_textView->textCursor();
            cursor.setPosition(int(std::clamp<qsizetype>(selection.location, 0, m_text.size())));
            cursor.setPosition(int(std::clamp<qsizetype>(selection.end(), 0, m_text.size())), QTextCursor::KeepAnchor);
            m_textView->setTextCursor(cursor);
            m_highlighter->setSelection(currentSelection());
        });
    }
    emit textReplaced(m_text, actionName);
    m_replacedEdits.clear();
    m_sharedWithDocument = true;
    m_spelling->checkSoon();
    return true;
}

bool FountainTextEditor::typingRefused(qsizetype from, qsizetype removed, const QString &inserted)
{
    bool refused = false;
    emit typingAsked(from, removed, inserted, &refused);
    return refused;
}

void FountainTextEditor::keepCaretInView()
{
    const qsizetype caret = m_textView->textCursor().position();
    if (showAhead(caret)) {
        scrollToCaret();
        m_layoutCatchUp->showIfInSight();
        return;
    }
    // A caret on lines still to be laid out again has no place on the page until they are.
    m_layoutCatchUp->whenLaidOutTo(caret, [this] { scrollToCaret(); });
}

bool FountainTextEditor::showAhead(qsizetype position)
{
    m_sightFollowed = false;
    return placeAhead(position);
}

void FountainTextEditor::lookFar(qsizetype position, qsizetype laidOutTo)
{
    // Qt would lay out every line above the place to find it, on the longest scripts for half a
    // second and more: the rest of the open's layout is laid out over turns instead, and the
    // lines around the place ahead of those above them, shown where the writer expects them.
    // A change laid out over turns already places its lines itself.
    // Only the caret's place is laid out ahead, the place the editor is putting it, or one it
    // shows itself: a place asked for other ends (the foot of the page a page turn stops at) is
    // left to Qt.
    const QTextDocument *shown = m_textView->document();
    const QTextBlock asked = shown->findBlock(int(position));
    const bool caretsLine = asked == m_textView->textCursor().block()
                            || (m_caretGoingTo >= 0 && asked == shown->findBlock(int(m_caretGoingTo)))
                            || (m_placeShown >= 0 && asked == shown->findBlock(int(m_placeShown)));
    if (m_layoutCatchUp->isCatchingUp() || !caretsLine)
        return;
    m_layoutCatchUp->takeOver(laidOutTo);
    if (!m_layoutCatchUp->isCatchingUp())
        return;
    // The page takes the height the whole script is likely to take, judged by the lines laid out
    // so far, and keeps it until every line is laid out: the scroll bar tells where the place is
    // in the script, and the place is shown where the bar puts it.
    QTextDocument *document = m_textView->document();
    const QTextBlock reached = document->findBlock(int(laidOutTo));
    const QTextBlock last = reached.previous();
    if (last.isValid() && last.layout()->lineCount() > 0) {
        const qreal laidOut = document->documentLayout()->blockBoundingRect(last).bottom() - pageInset;
        const qreal likely = laidOut * document->blockCount() / std::max(1, reached.blockNumber());
        setTextHeight(std::max(m_textView->height(), int(std::ceil(likely)) + 2 * pageInset));
    }
    (void)placeAhead(position);
}

bool FountainTextEditor::placeAhead(qsizetype position)
{
    if (!m_layoutCatchUp->isCatchingUp())
        return false;
    // Laying out every line above the caret to find its place held the window for seconds on
    // the longest scripts: the lines around it are laid out on their own and shown where the
    // writer expects them, and the page keeps them there as the lines above catch up.
    const int sight = m_scrollArea->viewport()->height();
    m_layoutCatchUp->layOutAround(position, 2 * sight, 2 * sight);
    if (!m_layoutCatchUp->isAhead(position))
        return false;
    if (!m_lifted) {
        m_lifted = true;
        const QTextBlock line = m_textView->document()->findBlock(int(position));
        m_aheadLift = likelyPlace(position) - m_textView->document()->documentLayout()->blockBoundingRect(line).top();
        m_textView->move(m_textView->x(), int(std::lround(m_aheadLift)));
    }
    m_layoutCatchUp->showIfInSight();
    return true;
}

void FountainTextEditor::followSight()
{
    if (std::exchange(m_footAsked, false) && !m_followingSight && showScriptsEnd())
        return;
    if (!m_layoutCatchUp->isCatchingUp() || m_followingSight)
        return;
    m_followingSight = true;
    const int sight = m_scrollArea->viewport()->height();
    const int scrolled = m_scrollArea->verticalScrollBar()->value();
    // The sight on the view, which moves as lines laid out ahead are lifted or let go.
    const auto onView = [&] { return qreal(scrolled - m_textView->viewport()->mapTo(m_container, QPoint()).y()); };
    if (!m_layoutCatchUp->layOutSight(onView(), onView() + sight, sight)) {
        m_layoutCatchUp->leaveAhead();
        if (!m_layoutCatchUp->layOutSight(onView(), onView() + sight, sight)) {
            const QTextBlock line = m_textView->document()->findBlockByNumber(likelyLine(scrolled + sight / 2.0));
            (void)placeAhead(line.position());
        }
    }
    m_layoutCatchUp->showIfInSight();
    m_followingSight = false;
}

bool FountainTextEditor::showScriptsEnd()
{
    // While a long script just opened is laid out a step a turn, the page is as tall as the
    // lines laid out so far: the bar's foot is theirs, not the script's, and the page grew under
    // a bar left there, the thumb sliding up away from the end the writer dragged it to.
    const auto *layout = qobject_cast<const QTextDocumentLayout *>(m_textView->document()->documentLayout());
    const QTextBlock last = m_textView->document()->lastBlock();
    if (!layout || layout->layoutStatus() >= 100 || m_layoutCatchUp->isCatchingUp() || last.layout()->lineCount() > 0)
        return false;
    const QScopedValueRollback following(m_followingSight, true);
    {
        // Asked where it stands, a last line far below the lines laid out is laid out ahead of
        // them (lookFar) and placed at the foot of a page as tall as the script is likely to be;
        // nearer, Qt lays out the lines up to it.
        const QScopedValueRollback going(m_placeShown, qsizetype(last.position()));
        (void)layout->blockBoundingRect(last);
    }
    if (!m_layoutCatchUp->isCatchingUp())
        followReportedHeight(layout->dynamicDocumentSize());
    m_container->followPageHeight();
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    bar->setValue(bar->maximum());
    m_layoutCatchUp->showIfInSight();
    return true;
}

FountainTextEditor::PlaceSpan FountainTextEditor::placeSpan(bool below) const
{
    // Lines keep their heights through most changes: places are read off the writer's line
    // where they last saw it, the page's top and its foot, in proportion to the lines between.
    const QTextDocument *document = m_textView->document();
    PlaceSpan span{0, pageInset, qreal(std::max(1, document->blockCount() - 1)), 0};
    span.toPlace = std::max<qreal>(span.fromPlace, m_textView->height() - pageInset - m_textView->fontMetrics().height());
    if (m_lineSeen < 0 || m_lineSeen > span.toLine)
        return span;
    if (below) {
        span.fromLine = m_lineSeen;
        span.fromPlace = m_placeSeen;
    } else {
        span.toLine = m_lineSeen;
        span.toPlace = m_placeSeen;
    }
    return span;
}

qreal FountainTextEditor::likelyPlace(qsizetype position) const
{
    const int line = m_textView->document()->findBlock(int(position)).blockNumber();
    const PlaceSpan span = placeSpan(line >= m_lineSeen);
    if (span.toLine <= span.fromLine)
        return span.fromPlace;
    return span.fromPlace + (span.toPlace - span.fromPlace) * (line - span.fromLine) / (span.toLine - span.fromLine);
}

int FountainTextEditor::likelyLine(qreal place) const
{
    const PlaceSpan span = placeSpan(m_lineSeen >= 0 && place >= m_placeSeen);
    const int last = m_textView->document()->blockCount() - 1;
    if (span.toPlace <= span.fromPlace)
        return std::clamp(int(span.fromLine), 0, last);
    const qreal line = span.fromLine + (span.toLine - span.fromLine) * (place - span.fromPlace) / (span.toPlace - span.fromPlace);
    return std::clamp(int(std::floor(line)), 0, last);
}

void FountainTextEditor::rememberPlaceSeen()
{
    const QTextBlock block = m_textView->textCursor().block();
    m_lineSeen = -1;
    // A line not laid out has not been seen, and asking its place would lay out those above it.
    if (!block.isValid() || block.layout()->lineCount() == 0)
        return;
    m_lineSeen = block.blockNumber();
    m_placeSeen = m_textView->document()->documentLayout()->blockBoundingRect(block).top() + m_aheadLift;
}

void FountainTextEditor::scrollToCaret()
{
    // A caret sent below the lines laid out of a long script just opened (Ctrl+End) had the text
    // view scroll its own lines to it, the page not reaching that far yet: left so, the view
    // dropped back to its top once the page took the script's whole height, and the caret's
    // line went out of sight. The page takes the height laid out, and the page scrolls instead.
    QScrollBar *own = m_textView->verticalScrollBar();
    if (own->value() != 0 && !m_layoutCatchUp->isCatchingUp()) {
        if (const auto *layout = qobject_cast<const QTextDocumentLayout *>(m_textView->document()->documentLayout()))
            followReportedHeight(layout->dynamicDocumentSize());
        own->setValue(0);
    }
    const QRect caret = m_textView->cursorRect();
    const QPoint centre = m_textView->viewport()->mapTo(m_container, caret.center());
    m_scrollArea->ensureVisible(centre.x(), centre.y(), 0, caret.height());
    // On the script's first line the page shows from its top: brought just into sight, the line
    // stood at the window's edge with the page's margin above it scrolled away, as if more of
    // the script stood above.
    if (m_textView->textCursor().blockNumber() == 0)
        m_scrollArea->verticalScrollBar()->setValue(0);
}

bool FountainTextEditor::insertTab()
{
    QTextCursor cursor = m_textView->textCursor();
    const QTextBlock block = m_textView->document()->findBlock(cursor.selectionStart());
    const qsizetype lineStart = block.position();
    qsizetype lineLength = std::clamp<qsizetype>(block.length() - 1, 0, m_text.size() - lineStart);
    // A Windows line end's "\r" shows at the end of the line but is its line end, not its text:
    // the rewrite trims it away, which left the line ending in a bare "\n".
    if (lineLength > 0 && ScriptLineBreak::lengthAt(m_text, lineStart + lineLength - 1) == 2)
        --lineLength;
    const std::optional<QString> rewritten = tabRewrite(m_text.mid(lineStart, lineLength));
    if (!rewritten || m_textView->isReadOnly() || typingRefused(lineStart, lineLength, *rewritten))
        return true;
    const TextEdit edit{lineStart, lineLength, *rewritten};
    {
        const UpdatingScope updating(m_isUpdating);
        // The script takes the rewritten line exactly; the view shows it.
        followLetters(*rewritten);
        m_ignoreContentChanges = true;
        QTextCursor line(block);
        // The line takes its new type at once, and so do the lines its type turns (a name
        // made a cue turns the line under it into speech), in the pass that lays the line out.
        // Reading every line of a long script again for it held the window for hundreds of
        // milliseconds: the pool finds the types of the rest.
        ownTextForKey();
        m_highlighter->inOneLayoutPass([&] {
            m_text.replace(lineStart, lineLength, *rewritten);
            line.setPosition(int(lineStart + lineLength), QTextCursor::KeepAnchor);
            line.insertText(ShownText::of(*rewritten, characterAfter(m_text, lineStart + rewritten->size())));
            restyleEdited({edit});
        });
        restyleOnPool();
        m_ignoreContentChanges = false;
        m_textView->setTextCursor(line);
        m_highlighter->setSelection(currentSelection());
    }
    emit textEdited(m_text, edit);
    return true;
}

bool FountainTextEditor::handleReturn()
{
    if (m_textView->isReadOnly())
        return false;
    // Every Return puts its line break in here. Left to the view, a Return on an empty line that
    // still carries the paragraph look of the line above (until the restyle after the pause)
    // only resets that look and inserts nothing, so a quick double Return lost its blank line.
    QTextCursor cursor = m_textView->textCursor();
    const qsizetype from = cursor.selectionStart();
    const qsizetype removed = cursor.selectionEnd() - from;
    // At the last lines a script may hold, Return after a heading breaks the line without the
    // blank line it adds, rather than not at all; and so it does where the blank line would fit
    // but leave the caret on a line that takes no letter (after a heading ending the script, the
    // line the caret lands on opens only with the first letter typed there).
    // A script of Windows line ends keeps them: the line broken ends as the others do.
    const QString lineBreak = ScriptLineBreak::at(m_text, from, from + removed);
    QString breaks = lineBreak;
    HeadingCaseEvidence headings;
    emit headingCaseAsked(&headings);
    if (returnAddsBlankLine(m_text, currentSelection(), headings)) {
        bool fits = true;
        emit typingFitAsked(from, removed, lineBreak + lineBreak + u'x', &fits);
        if (fits)
            breaks = lineBreak + lineBreak;
    }
    if (breaks == lineBreak && typingRefused(from, removed, breaks))
        return true;
    m_textView->insertScriptText(cursor, breaks);
    m_textView->setTextCursor(cursor);
    return true;
}

void FountainTextEditor::scrollToRange(const TextRange &range)
{
    const qsizetype location = std::clamp<qsizetype>(range.location, 0, m_text.size());
    QTextCursor caret = m_textView->textCursor();
    {
        // Placing a cursor asks where its line stands.
        const QScopedValueRollback going(m_caretGoingTo, location);
        caret.setPosition(int(location));
        m_textView->setTextCursor(caret);
    }
    // Far down a long script whose lines are still being laid out, the lines around the range
    // are laid out ahead of those above them and shown where the scroll bar puts them: the page
    // goes there now, not once every line above is laid out seconds later, the writer's keys
    // meanwhile landing on a caret out of sight.
    if (showAhead(location)) {
        scrollToTop(location);
        m_layoutCatchUp->showIfInSight();
        return;
    }
    // The range has its place on the page once the lines up to it are laid out again; by then
    // the writer may have gone elsewhere, and the page follows them instead.
    const int line = caret.blockNumber();
    m_layoutCatchUp->whenLaidOutTo(location, [this, location, line] {
        if (m_textView->textCursor().blockNumber() == line)
            scrollToTop(std::min(location, m_text.size()));
    });
}

void FountainTextEditor::scrollToTop(qsizetype location)
{
    QTextCursor target(m_textView->document());
    target.setPosition(int(location));
    const auto *layout = qobject_cast<const QTextDocumentLayout *>(m_textView->document()->documentLayout());
    if (layout && layout->layoutStatus() < 100 && !m_layoutCatchUp->isCatchingUp()) {
        // A long script just opened is laid out a step a turn: the page's whole height would lay
        // out every line below the range first. Laid out a screen past the range, the page is
        // tall enough to bring it to the top, and grows with the steps that follow.
        QTextCursor screenBelow = target;
        screenBelow.movePosition(QTextCursor::NextBlock, QTextCursor::MoveAnchor, linesLaidOutBelowATarget);
        (void)layout->blockBoundingRect(screenBelow.block());
        followReportedHeight(layout->dynamicDocumentSize());
        // The caret put there before the page reached it had the text view scroll its own lines
        // to it, by as much as the page now holds: left so, the view would drop back to its top
        // once the page took the script's whole height, and the page with it.
        m_textView->verticalScrollBar()->setValue(0);
    } else {
        followTextHeight();
    }
    m_container->followPageHeight();
    const QRect rect = m_textView->cursorRect(target);
    const int top = m_textView->viewport()->mapTo(m_container, rect.topLeft()).y() - scrollMargin;
    const int greatest = std::max(0, m_container->height() - m_scrollArea->viewport()->height());
    m_scrollArea->verticalScrollBar()->setValue(std::clamp(top, 0, greatest));
}

} // namespace tolvex
