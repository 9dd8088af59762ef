// Block-by-block styling of the editor's document.
#include "app/write/fountain_highlighter.h"

#include "app/write/shown_line_types.h"
#include "core/fountain_notes.h"
#include "core/line_shapes/boneyard_marks.h"
#include "core/line_shapes/boneyard_shape.h"
#include "core/sung_lines.h"
#include "core/text.h"

#include <QtGui/private/qtextdocument_p.h>
#include <QtGui/private/qtextformat_p.h>

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace tolvex {

namespace {

/// The type the full restyle last gave a line.
class LineData : public QTextBlockUserData
{
public:
    explicit LineData(LineType type)
        : type(type)
    {
    }
    LineType type;
    /// The line hides emphasis markers: their room is given back in points, so a new size
    /// restyles the line.
    bool hidesMarkers = false;
    /// The line has its character styles (false only for lines past the first styling's reach).
    bool styled = true;
    /// The line's text changed out of sight and it shows the styles of its text before: the
    /// next retype over it restyles it whatever its type.
    bool restyleDue = false;
};

/// The characters styled in one turn of the window before a change running down the script
/// waits for the next turn: a few milliseconds of styling and layout.
constexpr qsizetype stylingShare = 16 * 1024;

// Block state: whether a note is still open at the end of the line, and how many boneyards are
// (one put around another that holds a cut already ends only with its own mark).
constexpr int noteOpenBit = 1;
constexpr int boneyardDepthShift = 1;

/// The part of a note or boneyard that lies on one line, in line offsets.
struct ZonePiece
{
    InlineZoneRun::Kind kind = InlineZoneRun::Kind::note;
    qsizetype start = 0;
    qsizetype end = 0;
    bool hasOpen = false;    ///< the opening marker is on this line, at `start`
    bool hasClose = false;   ///< the closing marker is on this line, ending at `end`
};

/// Whether what follows `from` (an offset in the whole text) closes a zone of `kind` open there,
/// `depth` boneyards deep for a boneyard.
using CloserSearch = std::function<bool(InlineZoneRun::Kind kind, qsizetype from, int depth)>;

/// An empty line, which no note runs across (a line of spaces is no such line).
bool isEmptyLine(QStringView line)
{
    return line.isEmpty() || line == u"\r";
}

/// Follows notes through a line, as the whole-text search for them would: a note opens only
/// where it closes, and closes at the first closing marker. Returns whether one is still open
/// at the end of the line.
bool scanNotes(QStringView line, qsizetype linePosition, bool open, const CloserSearch &closerFollows,
               std::vector<ZonePiece> *pieces)
{
    constexpr auto kind = InlineZoneRun::Kind::note;
    // A note never runs past an empty line: an edit that took away a note's closing marker
    // leaves the opener's line open until the restyle, but no further than its paragraph.
    if (open && isEmptyLine(line))
        return false;
    qsizetype index = 0;
    qsizetype pieceStart = 0;
    bool pieceHasOpen = false;
    for (;;) {
        if (open) {
            const qsizetype close = line.indexOf(u"]]", index);
            if (close < 0) {
                if (pieces)
                    pieces->push_back({kind, pieceStart, line.size(), pieceHasOpen, false});
                return true;
            }
            if (pieces)
                pieces->push_back({kind, pieceStart, close + 2, pieceHasOpen, true});
            index = close + 2;
            open = false;
            continue;
        }
        const qsizetype start = FountainNotes::nextOpening(line, index);
        if (start < 0)
            return false;
        const qsizetype contentStart = start + 2;
        // A stray "[[" is text; a later one on the line may still open a note.
        if (!closerFollows(kind, linePosition + contentStart, 0)) {
            index = start + 1;
            continue;
        }
        open = true;
        pieceStart = start;
        pieceHasOpen = true;
        index = contentStart;
    }
}

/// Follows boneyards through a line as the page reads them: each "/*" opens one more and each
/// "*/" closes one. A "/*" that opens the line hides what follows it whether or not anything
/// closes it; one further in is text unless the text below closes it. Returns how many are
/// still open at the end of the line.
int scanBoneyards(QStringView line, qsizetype linePosition, int depth, const CloserSearch &closerFollows,
                  std::vector<ZonePiece> *pieces)
{
    constexpr auto kind = InlineZoneRun::Kind::boneyard;
    // What follows a mark that leads the line (its own, or one closing a boneyard from above) is
    // read as a line of its own: a mark further in that it leaves open is text there.
    const bool ledByMark = depth > 0 || line_shapes::opensWithBoneyardMark(text::trimmedView(line));
    qsizetype index = 0;
    if (depth > 0) {
        const qsizetype end = line_shapes::boneyardEnd(line, 0, depth);
        if (end < 0) {
            if (pieces)
                pieces->push_back({kind, 0, line.size(), false, false});
            return depth;
        }
        if (pieces)
            pieces->push_back({kind, 0, end, false, true});
        index = end;
    }
    for (;;) {
        const qsizetype start = line.indexOf(u"/*", index);
        if (start < 0)
            return 0;
        int inner = 1;
        const qsizetype end = line_shapes::boneyardEnd(line, start + 2, inner);
        if (end >= 0) {
            if (pieces)
                pieces->push_back({kind, start, end, true, true});
            index = end;
            continue;
        }
        const bool opensLine = index == 0 && text::trimmedView(line.first(start)).isEmpty();
        if (!opensLine && (ledByMark || !closerFollows(kind, linePosition + line.size(), inner)))
            return 0;   // every later mark on the line lies inside this one, text as it is
        if (pieces)
            pieces->push_back({kind, start, line.size(), true, false});
        return inner;
    }
}

/// Whether a line could open a note or a boneyard: most lines hold neither "[" nor "/".
bool mayOpenZone(QStringView line)
{
    return std::any_of(line.begin(), line.end(), [](QChar c) { return c == u'[' || c == u'/'; });
}

int scanZones(QStringView line, qsizetype linePosition, int stateIn, const CloserSearch &closerFollows,
              std::vector<ZonePiece> *pieces)
{
    if (stateIn == 0 && !mayOpenZone(line))
        return 0;
    int state = 0;
    if (scanNotes(line, linePosition, stateIn & noteOpenBit, closerFollows, pieces))
        state |= noteOpenBit;
    state |= scanBoneyards(line, linePosition, stateIn >> boneyardDepthShift, closerFollows, pieces)
             << boneyardDepthShift;
    return state;
}

std::vector<InlineZonePiece> zonePieces(const std::vector<ZonePiece> &pieces)
{
    std::vector<InlineZonePiece> zones;
    for (const ZonePiece &piece : pieces) {
        const qsizetype from = piece.start + (piece.hasOpen ? 2 : 0);
        const qsizetype to = std::max(from, piece.end - (piece.hasClose ? 2 : 0));
        zones.push_back({piece.kind, {piece.start, piece.end - piece.start}, {from, to - from}});
    }
    return zones;
}

TextRange shifted(const TextRange &range, qsizetype by)
{
    return {range.location + by, range.length};
}

QTextBlockFormat paragraphFormat(const LineLook &look, bool lineIsEmpty)
{
    QTextBlockFormat paragraph;
    if (lineIsEmpty || !look.hasParagraphStyle)
        return paragraph;
    paragraph.setLeftMargin(look.leftIndent);
    paragraph.setRightMargin(look.rightIndent);
    paragraph.setAlignment(look.alignment);
    return paragraph;
}

/// The part of a paragraph format the editor sets: its indents and alignment.
struct ParagraphLook
{
    double left = 0;
    double right = 0;
    int alignment = Qt::AlignLeft;

    explicit ParagraphLook(const QTextBlockFormat &format)
        : left(format.leftMargin())
        , right(format.rightMargin())
        , alignment(int(format.alignment() & Qt::AlignHorizontal_Mask))
    {
    }
    [[nodiscard]] bool matches(const ParagraphLook &other) const
    {
        return qFuzzyCompare(1.0 + left, 1.0 + other.left) && qFuzzyCompare(1.0 + right, 1.0 + other.right)
               && alignment == other.alignment;
    }
};

/// The paragraph format each line type asks for at one size, and the look of each paragraph
/// format a document holds, each made once: a restyle reads them for every line of the script.
class ParagraphLooks
{
public:
    explicit ParagraphLooks(double fontSize)
        : m_fontSize(fontSize)
    {
    }

    /// The format a line of `type` asks for.
    const QTextBlockFormat &wanted(LineType type, bool lineIsEmpty)
    {
        std::optional<Wanted> &slot = m_wanted[size_t(type)][lineIsEmpty ? 1 : 0];
        if (!slot) {
            QTextBlockFormat format = paragraphFormat(FountainHighlighter::lineLook(type, m_fontSize), lineIsEmpty);
            const ParagraphLook look(format);
            slot.emplace(Wanted{std::move(format), look});
        }
        return slot->format;
    }
    /// Whether `block` already shows the look a line of `type` asks for.
    bool shows(const QTextBlock &block, LineType type, bool lineIsEmpty)
    {
        (void)wanted(type, lineIsEmpty);
        const ParagraphLook &want = m_wanted[size_t(type)][lineIsEmpty ? 1 : 0]->look;
        // Paragraph formats are shared: the document holds a handful, each under its index.
        const int index = block.blockFormatIndex();
        auto known = std::find_if(m_shown.begin(), m_shown.end(), [index](const auto &entry) { return entry.first == index; });
        if (known == m_shown.end()) {
            m_shown.emplace_back(index, ParagraphLook(block.blockFormat()));
            known = std::prev(m_shown.end());
        }
        return known->second.matches(want);
    }

private:
    struct Wanted
    {
        QTextBlockFormat format;
        ParagraphLook look;
    };
    static constexpr size_t lineTypeCount = size_t(LineType::note) + 1;

    double m_fontSize;
    std::array<std::array<std::optional<Wanted>, 2>, lineTypeCount> m_wanted;
    std::vector<std::pair<int, ParagraphLook>> m_shown;
};

/// The face only: the size is the document's, so a zoom restyles nothing.
void setFace(QTextCharFormat &format, const QFont &font)
{
    format.setFontFamilies(font.families().isEmpty() ? QStringList{font.family()} : font.families());
    format.setFontWeight(font.weight());
    format.setFontItalic(font.italic());
}

/// The editor face `format` is drawn in, at the editor's size.
QFont sizedFace(const QTextCharFormat &format, const EditorFonts &fonts)
{
    const bool bold = format.fontWeight() >= QFont::DemiBold;
    if (format.fontItalic())
        return bold ? fonts.boldItalic : fonts.italic;
    return bold ? fonts.bold : fonts.regular;
}

} // namespace

FountainBlockHighlighter::FountainBlockHighlighter(QTextDocument *document, const QString *text, bool isDark,
                                                   double fontSize)
    : QSyntaxHighlighter(static_cast<QObject *>(nullptr))
    , m_text(text)
    , m_isDark(isDark)
    , m_fontSize(fontSize)
    , m_palette(EditorPalette::forAppearance(isDark))
    , m_fonts(EditorFonts::forSize(fontSize))
{
    setParent(document);
    m_attachedEmpty = document->isEmpty();
    // Told before the highlighter's own handler, which may ask what closes below the line it styles.
    connect(document, &QTextDocument::contentsChange, this, [this] { m_boneyardMarks.reset(); });
    setDocument(document);
}

void FountainBlockHighlighter::loadUnheard(const std::function<void()> &load)
{
    QTextDocument *doc = document();
    const bool listening = disconnect(doc, SIGNAL(contentsChange(int, int, int)), this,
                                      SLOT(_q_reformatBlocks(int, int, int)));
    load();
    if (listening)
        connect(doc, SIGNAL(contentsChange(int, int, int)), this, SLOT(_q_reformatBlocks(int, int, int)));
}

void FountainBlockHighlighter::setAppearance(bool isDark, double fontSize)
{
    const bool sizeChanged = !qFuzzyCompare(fontSize, m_fontSize);
    const bool appearanceChanged = isDark != m_isDark;
    if (!appearanceChanged && !sizeChanged)
        return;
    m_isDark = isDark;
    m_fontSize = fontSize;
    m_palette = EditorPalette::forAppearance(isDark);
    if (sizeChanged)
        m_fonts = EditorFonts::forSize(fontSize);
    if (appearanceChanged) {
        // Every colour changes: every line is styled again, the indents with them, in one pass
        // of the layout. The document reports the whole text as changed (its first and last
        // paragraphs are set as they are), and the lines are restyled while it reports: styled
        // one by one outside a report, each line would lay out everything below it again.
        inOneLayoutPass([this] {
            applyParagraphLooks();
            QTextDocument *doc = document();
            for (const QTextBlock &end : {doc->firstBlock(), doc->lastBlock()})
                QTextCursor(end).setBlockFormat(end.blockFormat());
            restyleRange(0, std::max(0, doc->characterCount() - 1));
        });
        return;
    }
    // A new size changes the indents, which scale with it, and the room hidden markers give
    // back; the faces take their size from the document, so no other line is styled again.
    inOneLayoutPass([this] {
        applyParagraphLooks();
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            const auto *data = static_cast<const LineData *>(block.userData());
            if (data && data->hidesMarkers)
                restyleRange(block.position(), block.position());
        }
    });
}

void FountainBlockHighlighter::applyParagraphLooks()
{
    // Each line takes its format's index in the document's table of formats, and the document
    // is told once of the stretch from the first line changed to the last, inside the edit under
    // way: set line by line through a cursor, each a change of its own, the new indents of a
    // zoom took a third of the zoom's time on the longest scripts. The paragraph formats the
    // editor sets belong to no list or other group, the view keeps no history of them, and the
    // lines' layouts are made anew by the change reported.
    ParagraphLooks looks(m_fontSize);
    QTextDocumentPrivate *shared = QTextDocumentPrivate::get(document());
    QTextFormatCollection *formats = shared->formatCollection();
    int changedFrom = -1;
    int changedTo = -1;
    QTextCursor bracket(document());
    bracket.beginEditBlock();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const auto *data = static_cast<const LineData *>(block.userData());
        if (!data)
            continue;
        const bool lineIsEmpty = block.length() <= 1;
        if (looks.shows(block, data->type, lineIsEmpty))
            continue;
        shared->blockMap().fragment(block.fragmentIndex())->format =
            formats->indexForFormat(looks.wanted(data->type, lineIsEmpty));
        if (changedFrom < 0)
            changedFrom = block.position();
        changedTo = block.position() + block.length();
    }
    if (changedFrom >= 0)
        shared->documentChange(changedFrom, changedTo - changedFrom);
    bracket.endEditBlock();
}

void FountainBlockHighlighter::inOneLayoutPass(const std::function<void()> &change)
{
    QTextDocument *doc = document();
    if (m_inLayoutPass) {
        change();
        return;
    }
    m_inLayoutPass = true;
    m_boneyardMarks.reset();   // the change may edit the script before the document reports it
    // Deaf to the document's own report while the change runs: the report spans everything
    // between the first and the last edit and would restyle every line in it. The lines the
    // change asked for are restyled while the document reports, where their restyling joins the
    // one layout pass that follows the report instead of laying out the document once each.
    const bool listening = disconnect(doc, SIGNAL(contentsChange(int, int, int)), this,
                                      SLOT(_q_reformatBlocks(int, int, int)));
    const QMetaObject::Connection restyleWhileReporting =
        connect(doc, &QTextDocument::contentsChange, this, [this] { restyleQueuedLines(); });
    QTextCursor bracket(doc);
    bracket.beginEditBlock();
    change();
    bracket.endEditBlock();
    disconnect(restyleWhileReporting);
    restyleQueuedLines();   // a change that edited nothing brings no report
    if (listening)
        connect(doc, SIGNAL(contentsChange(int, int, int)), this, SLOT(_q_reformatBlocks(int, int, int)));
    m_inLayoutPass = false;
}

void FountainBlockHighlighter::restyleQueuedLines()
{
    const std::vector<std::pair<qsizetype, qsizetype>> ranges = std::exchange(m_queuedRanges, {});
    for (const auto &[from, to] : ranges) {
        // The highlighter's own handler of a change report: while the document reports, the
        // lines it restyles are laid out with the report's span, not each on its own.
        const QTextBlock last = document()->findBlock(int(to));
        const int end = last.isValid() ? last.position() + std::max(0, last.length() - 1) : int(to);
        QMetaObject::invokeMethod(this, "_q_reformatBlocks", Qt::DirectConnection, Q_ARG(int, int(from)),
                                  Q_ARG(int, 0), Q_ARG(int, std::max(0, end - int(from))));
    }
}

void FountainBlockHighlighter::restyleRange(qsizetype from, qsizetype to)
{
    m_queuedRanges.emplace_back(from, to);
    if (!m_inLayoutPass)
        restyleQueuedLines();
}

void FountainBlockHighlighter::restyleLater(qsizetype from, qsizetype to)
{
    QTextDocument *doc = document();
    const QTextBlock last = doc->findBlock(int(to));
    for (QTextBlock block = doc->findBlock(int(from)); block.isValid(); block = block.next()) {
        // A line with no data of its own is restyled by the next retype anyway.
        if (auto *data = static_cast<LineData *>(block.userData()))
            data->restyleDue = true;
        if (block == last)
            break;
    }
}

void FountainBlockHighlighter::setSelection(const TextRange &selection)
{
    const TextRange old = std::exchange(m_selection, selection);
    if (old == selection || !document())
        return;
    const CloserSearch closerFollows = [this](InlineZoneRun::Kind kind, qsizetype from, int depth) {
        return zoneCloses(scriptText(), kind, from, depth);
    };
    const auto rehighlightWhereMarkersChange = [&](const TextRange &span) {
        QTextBlock block = document()->findBlock(int(span.location));
        const QTextBlock last = document()->findBlock(int(span.end()));
        for (; block.isValid(); block = block.next()) {
            const QString line = block.text();
            if (line.contains(u'*') || line.contains(u'_') || line.contains(u'~') || line.contains(u'+')
                || line.contains(u'\\')) {
                std::vector<ZonePiece> pieces;
                const QTextBlock previous = block.previous();
                scanZones(line, block.position(), previous.isValid() ? std::max(0, previous.userState()) : 0,
                          closerFollows, &pieces);
                const auto runs = InlineMarkupRun::findInLine(line, block.position(), zonePieces(pieces));
                const bool changes = std::any_of(runs.begin(), runs.end(), [&](const InlineMarkupRun &run) {
                    return InlineMarkup::touches(old, run.runRange) != InlineMarkup::touches(selection, run.runRange);
                });
                if (changes)
                    rehighlightBlock(block);
            }
            if (block == last)
                break;
        }
    };
    rehighlightWhereMarkersChange(old);
    rehighlightWhereMarkersChange(selection);
}

void FountainBlockHighlighter::restyle()
{
    if (document())
        restyle(ShownLineTypes::ofBody(scriptText()));
}

void FountainBlockHighlighter::restyle(const std::vector<LineType> &types)
{
    if (document())
        restyleLines(document()->begin(), QTextBlock(), types);
}

qsizetype FountainBlockHighlighter::retype(qsizetype firstLine, std::span<const LineType> types, qsizetype mostLaidOut)
{
    QTextDocument *doc = document();
    if (!doc || !m_styledOnce || types.empty())
        return qsizetype(types.size());
    const QTextBlock first = doc->findBlockByNumber(int(firstLine));
    if (!first.isValid())
        return qsizetype(types.size());
    // The lines styled earlier in this turn (those below a mark, a share a turn) were laid out
    // in it too: the stretch is what is left of the turn's share.
    const qsizetype room = mostLaidOut - std::max<qsizetype>(0, m_styledThisTurn);
    if (room <= 0)
        return 0;
    return restyleLines(first, doc->findBlockByNumber(int(firstLine + qsizetype(types.size()))), types, room);
}

qsizetype FountainBlockHighlighter::restyleLines(const QTextBlock &first, const QTextBlock &end,
                                                 std::span<const LineType> types, qsizetype mostLaidOut)
{
    QTextDocument *doc = document();
    const QString fallback = m_text ? QString() : scriptText();
    const QString &text = m_text ? *m_text : fallback;
    const CloserSearch closerFollows = [this, &text](InlineZoneRun::Kind kind, qsizetype from, int depth) {
        return zoneCloses(text, kind, from, depth);
    };

    struct ParagraphChange
    {
        QTextBlock block;
        QTextBlockFormat format;
    };
    std::vector<ParagraphChange> paragraphs;
    std::vector<QTextBlock> stale;
    // Lines left to wait for their styles are restyled however far apart they stand: restyled
    // each on its own, each would lay out every line below it.
    bool restylesDue = false;
    ParagraphLooks looks(m_fontSize);
    // A stretch of lines starts from the zones the line above it leaves open.
    const QTextBlock above = first.previous();
    int state = above.isValid() ? std::max(0, above.userState()) : 0;
    size_t line = 0;
    // The lines follow one another: each starts where the one before it ended.
    qsizetype start = first.position();
    // Where the first line to restyle starts: the layout pass lays out everything from there to
    // the last one, whether each line between them changed or not.
    qsizetype laidOutFrom = -1;
    // Most lines hold neither "[" nor "/", and only such a line opens a note or a boneyard: where
    // the next of each stands is searched for once for all the lines before it.
    qsizetype nextBracket = text.indexOf(u'[', std::min(start, text.size()));
    qsizetype nextSlash = text.indexOf(u'/', std::min(start, text.size()));
    for (QTextBlock block = first; block.isValid() && block != end;
         start += block.length(), block = block.next(), ++line) {
        if (laidOutFrom >= 0 && start - laidOutFrom >= mostLaidOut)
            break;
        const LineType type = line < types.size() ? types[line] : LineType::blank;
        auto *data = static_cast<LineData *>(block.userData());
        bool restyleLine = false;
        if (!data) {
            block.setUserData(new LineData(type));
            restyleLine = true;
        } else if (data->type != type) {
            data->type = type;
            restyleLine = true;
        } else if (data->restyleDue) {
            restyleLine = true;
            restylesDue = true;
        }
        const bool lineIsEmpty = block.length() <= 1;
        if (!looks.shows(block, type, lineIsEmpty))
            paragraphs.push_back({block, looks.wanted(type, lineIsEmpty)});
        const qsizetype length = std::clamp<qsizetype>(block.length() - 1, 0, std::max<qsizetype>(0, text.size() - start));
        const qsizetype from = std::min(start, text.size());
        if (nextBracket >= 0 && nextBracket < from)
            nextBracket = text.indexOf(u'[', from);
        if (nextSlash >= 0 && nextSlash < from)
            nextSlash = text.indexOf(u'/', from);
        const auto onLine = [&](qsizetype at) { return at >= 0 && at < from + length; };
        if (state != 0 || onLine(nextBracket) || onLine(nextSlash))
            state = scanZones(QStringView(text).mid(from, length), start, state, closerFollows, nullptr);
        if (block.userState() != state)
            restyleLine = true;
        if (!m_styledOnce)
            block.setUserState(state);   // so that styling a line stops at its end
        if (restyleLine)
            stale.push_back(block);
        if (laidOutFrom < 0 && (restyleLine || (!paragraphs.empty() && paragraphs.back().block == block)))
            laidOutFrom = start;
    }

    // The first styling restyles every line once. Later the changed paragraphs and lines are
    // set in one pass of the layout, which lays out only the span between the first and the
    // last of them.
    if (!m_styledOnce && m_attachedEmpty && doc->blockCount() > m_firstStylingReach) {
        m_styledOnce = true;
        // Every line has its type, state and indents, so the layout and the page are right
        // throughout; the character styles of the lines past the reach follow.
        const bool listening = disconnect(doc, SIGNAL(contentsChange(int, int, int)), this,
                                          SLOT(_q_reformatBlocks(int, int, int)));
        QTextCursor bracket(doc);
        bracket.beginEditBlock();
        for (const ParagraphChange &change : paragraphs)
            QTextCursor(change.block).setBlockFormat(change.format);
        bracket.endEditBlock();
        if (listening)
            connect(doc, SIGNAL(contentsChange(int, int, int)), this, SLOT(_q_reformatBlocks(int, int, int)));
        for (QTextBlock block = doc->findBlockByNumber(m_firstStylingReach); block.isValid(); block = block.next())
            static_cast<LineData *>(block.userData())->styled = false;
        m_hasUnstyledLines = true;
        styleLines(doc->begin(), doc->findBlockByNumber(m_firstStylingReach - 1));
        return qsizetype(line);
    }
    if (!m_styledOnce) {
        m_styledOnce = true;
        // Detached while the paragraphs change, so the document's reports restyle nothing yet.
        setDocument(nullptr);
        QTextCursor bracket(doc);
        bracket.beginEditBlock();
        for (const ParagraphChange &change : paragraphs)
            QTextCursor(change.block).setBlockFormat(change.format);
        bracket.endEditBlock();
        setDocument(doc);
        rehighlight();
        return qsizetype(line);
    }
    if (paragraphs.empty() && stale.empty())
        return qsizetype(line);
    // Inside an edit's own pass the lines join its report; a report of their own would come to
    // the editor as another edit of the script.
    const bool ownPass = !m_inLayoutPass;
    inOneLayoutPass([&] {
        for (const ParagraphChange &change : paragraphs)
            QTextCursor(change.block).setBlockFormat(change.format);
        // Lines restyled outside a report of the document are laid out each on its own, and
        // each layout walks every line below: a mark that turns a few hundred lines held the
        // window for half a second. Their two ends set as they are make the document report
        // the span once, and the lines are restyled while it does; only where they stand close
        // together, as a mark's lines do, for the report lays out every line between them.
        const qsizetype spanned = stale.empty() ? 0 : stale.back().blockNumber() - stale.front().blockNumber() + 1;
        const bool dense = stale.size() > 1 && qsizetype(stale.size()) * 2 >= spanned;
        if (ownPass && paragraphs.empty() && !stale.empty() && (dense || restylesDue)) {
            for (const QTextBlock &endBlock : {stale.front(), stale.back()})
                QTextCursor(endBlock).setBlockFormat(endBlock.blockFormat());
        }
        for (const ParagraphChange &change : paragraphs)
            restyleRange(change.block.position(), change.block.position());
        for (const QTextBlock &block : stale)
            restyleRange(block.position(), block.position());
    });
    return qsizetype(line);
}

void FountainBlockHighlighter::styleLines(const QTextBlock &first, const QTextBlock &last)
{
    // The two ends set as they are make the document report the span between them once; the
    // lines are styled while it reports, in one layout pass.
    inOneLayoutPass([&] {
        for (const QTextBlock &end : {first, last})
            QTextCursor(end).setBlockFormat(end.blockFormat());
        restyleRange(first.position(), last.position());
    });
}

void FountainBlockHighlighter::styleWaitingLines()
{
    if (!m_hasUnstyledLines)
        return;
    m_hasUnstyledLines = false;
    QTextDocument *doc = document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const auto *data = static_cast<const LineData *>(block.userData());
        if (data && !data->styled) {
            styleLines(block, doc->lastBlock());
            return;
        }
    }
}

void FountainBlockHighlighter::highlightBlock(const QString &text)
{
    const QTextBlock block = currentBlock();
    const qsizetype position = block.position();
    if (auto *line = static_cast<LineData *>(currentBlockUserData())) {
        line->styled = true;
        line->restyleDue = false;
    }
    const CloserSearch closerFollows = [this](InlineZoneRun::Kind kind, qsizetype from, int depth) {
        return zoneCloses(scriptText(), kind, from, depth);
    };
    std::vector<ZonePiece> pieces;
    const int state = scanZones(text, position, std::max(0, previousBlockState()), closerFollows, &pieces);
    setCurrentBlockState(stateHandedDown(block, state, text.size()));
    if (text.isEmpty())
        return;

    const auto *data = static_cast<const LineData *>(currentBlockUserData());
    const LineType type = data ? data->type : LineType::action;
    const LineLook look = FountainHighlighter::lineLook(type, m_fontSize);
    QTextCharFormat lineFormat;
    // A sung line inside a speech or a paragraph ("They all sing:" / "~Join hands") prints in
    // italics at the speech's or the action's margin: it keeps its place, in the lyric's face.
    const bool sung = (type == LineType::dialogue && isSungLine(text::trimmedView(text), LineMarks::sung))
                      || (type == LineType::action && isSungLine(text, LineMarks::sungWithWords));
    setFace(lineFormat, FountainHighlighter::lineFont(sung ? LineLook::Face::italic : look.face, m_fonts));
    lineFormat.setForeground(FountainHighlighter::lineColour(look.colour, m_palette));
    std::vector<QTextCharFormat> formats(size_t(text.size()), lineFormat);
    bool hidesMarkers = false;
    // Neighbouring characters mostly share a format, so each change is made once per run of equal
    // formats and the result shared: changed character by character, a long line in a boneyard
    // held a Replace All over the longest scripts for seconds.
    const auto over = [&](qsizetype from, qsizetype to, auto &&change) {
        QTextCharFormat before;
        QTextCharFormat after;
        bool known = false;
        for (qsizetype i = std::max<qsizetype>(0, from); i < std::min<qsizetype>(to, text.size()); ++i) {
            QTextCharFormat &f = formats[size_t(i)];
            if (known && f == before) {
                f = after;
                continue;
            }
            before = f;
            change(f);
            after = f;
            known = true;
        }
    };

    for (const ZonePiece &piece : pieces) {
        if (piece.kind != InlineZoneRun::Kind::note)
            continue;
        over(piece.start, piece.end, [&](QTextCharFormat &f) { f.setBackground(m_palette.noteHighlight); });
        over(piece.start + (piece.hasOpen ? 2 : 0), piece.end - (piece.hasClose ? 2 : 0),
             [&](QTextCharFormat &f) { setFace(f, m_fonts.italic); });
    }
    for (const ZonePiece &piece : pieces) {
        if (piece.kind != InlineZoneRun::Kind::boneyard)
            continue;
        over(piece.start, piece.end, [&](QTextCharFormat &f) {
            setFace(f, m_fonts.italic);
            f.setForeground(m_palette.boneyard);
            f.setFontStrikeOut(true);
        });
    }

    for (const InlineMarkupRun &run : InlineMarkupRun::findInLine(text, 0, zonePieces(pieces))) {
        // Each character keeps the trait it already has, so a run nested in another (or in an
        // italic line, or in a note) takes both looks, as it prints.
        const qsizetype from = run.contentRange.location;
        const qsizetype to = run.contentRange.end();
        switch (run.kind) {
        case InlineMarkupRun::Kind::bold:
            over(from, to, [&](QTextCharFormat &f) { setFace(f, f.fontItalic() ? m_fonts.boldItalic : m_fonts.bold); });
            break;
        case InlineMarkupRun::Kind::italic:
            over(from, to, [&](QTextCharFormat &f) {
                setFace(f, f.fontWeight() >= QFont::DemiBold ? m_fonts.boldItalic : m_fonts.italic);
            });
            break;
        case InlineMarkupRun::Kind::boldItalic:
            over(from, to, [&](QTextCharFormat &f) { setFace(f, m_fonts.boldItalic); });
            break;
        case InlineMarkupRun::Kind::underline:
            over(from, to, [](QTextCharFormat &f) { f.setFontUnderline(true); });
            break;
        case InlineMarkupRun::Kind::highlight:
            over(from, to, [&](QTextCharFormat &f) { f.setBackground(m_palette.emphasisHighlight); });
            break;
        case InlineMarkupRun::Kind::strikethrough:
            over(from, to, [](QTextCharFormat &f) { f.setFontStrikeOut(true); });
            break;
        case InlineMarkupRun::Kind::escape:
            break;   // the character prints as itself; only its backslash hides
        }
        if (InlineMarkup::touches(m_selection, shifted(run.runRange, position))) {
            // The markers of a run nested inside stay hidden while the caret is away from them.
            over(run.runRange.location, run.runRange.end(), [&](QTextCharFormat &f) {
                if (!isHidden(f))
                    f.setForeground(m_palette.text);
            });
            continue;
        }
        // A hidden marker is drawn clear and gives back its own advance, which depends on the
        // face it is set in.
        for (const TextRange &marker : {run.openMarkerRange, run.closeMarkerRange}) {
            for (qsizetype i = marker.location; i < marker.end(); ++i) {
                QTextCharFormat &f = formats[size_t(i)];
                f.setForeground(Qt::transparent);
                f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                f.setFontLetterSpacing(-QFontMetricsF(sizedFace(f, m_fonts)).horizontalAdvance(text.at(i)));
                hidesMarkers = true;
            }
        }
    }

    if (auto *line = static_cast<LineData *>(currentBlockUserData()))
        line->hidesMarkers = hidesMarkers;
    qsizetype start = 0;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (i < text.size() && formats[size_t(i)] == formats[size_t(start)])
            continue;
        setFormat(int(start), int(i - start), formats[size_t(start)]);
        start = i;
    }
}

int FountainBlockHighlighter::stateHandedDown(const QTextBlock &block, int state, qsizetype length)
{
    // A "/*" typed at the top of a long script turns every line below it, each restyled and laid
    // out again before the window saw its next event: seconds on the longest scripts. Each turn
    // of the window styles a share of them; the line that ends a share is drawn as it should be,
    // from the line above it, and keeps the state it had so that the styling stops after it.
    if (m_styledThisTurn < 0) {
        m_styledThisTurn = 0;
        QTimer::singleShot(0, this, [this] { m_styledThisTurn = -1; });
    }
    m_styledThisTurn += length + 1;
    const int shown = block.userState();
    if (m_styleWholeRun || m_styledThisTurn <= stylingShare || shown == -1 || shown == state)
        return state;
    m_waitingLines.emplace_back(block);
    if (m_waitingLines.size() == 1)
        QTimer::singleShot(0, this, &FountainBlockHighlighter::goOnStyling);
    return shown;
}

void FountainBlockHighlighter::goOnStyling()
{
    if (m_waitingLines.empty())
        return;
    if (m_styledThisTurn >= 0) {
        // Lines were styled this turn already (a key came first): the next turn goes on.
        QTimer::singleShot(0, this, &FountainBlockHighlighter::goOnStyling);
        return;
    }
    styleFirstWaiting();
    if (!m_waitingLines.empty())
        QTimer::singleShot(0, this, &FountainBlockHighlighter::goOnStyling);
}

void FountainBlockHighlighter::styleFirstWaiting()
{
    const QTextBlock block = m_waitingLines.front().block();
    m_waitingLines.erase(m_waitingLines.begin());
    if (block.isValid() && block.document() == document())
        styleLines(block, block);
}

void FountainBlockHighlighter::styleLinesWaiting()
{
    const QScopedValueRollback whole(m_styleWholeRun, true);
    while (!m_waitingLines.empty())
        styleFirstWaiting();
}

QString FountainBlockHighlighter::scriptText() const
{
    if (m_text)
        return *m_text;
    QString shown = document()->toRawText();
    shown.replace(QChar::ParagraphSeparator, u'\n');
    return shown;
}

bool FountainBlockHighlighter::zoneCloses(QStringView text, InlineZoneRun::Kind kind, qsizetype from, int depth) const
{
    if (kind == InlineZoneRun::Kind::note)
        return FountainNotes::closes(text, from);
    // Read from the line on, each line that leaves a mark open read the rest of the script
    // again: a long script with many such lines held the window for seconds.
    if (!m_boneyardMarks)
        m_boneyardMarks.emplace(text);
    return m_boneyardMarks->close(from, depth);
}

int FountainBlockHighlighter::boneyardsOpenAbove(qsizetype line) const
{
    const QTextBlock above = document() ? document()->findBlockByNumber(int(line) - 1) : QTextBlock();
    return above.isValid() ? std::max(0, above.userState()) >> boneyardDepthShift : 0;
}

std::optional<LineType> FountainBlockHighlighter::lineType(const QTextBlock &block)
{
    const auto *data = static_cast<const LineData *>(block.userData());
    if (!data)
        return std::nullopt;
    return data->type;
}

QTextCharFormat FountainBlockHighlighter::formatAt(const QTextDocument &document, qsizetype index)
{
    const QTextBlock block = document.findBlock(int(index));
    if (!block.isValid())
        return {};
    QTextCursor cursor(block);
    cursor.setPosition(int(index) + 1 <= block.position() + block.length() - 1 ? int(index) + 1 : int(index));
    QTextCharFormat format = cursor.charFormat();
    const qsizetype offset = index - block.position();
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (offset >= range.start && offset < range.start + range.length)
            format.merge(range.format);
    }
    return format;
}

bool FountainBlockHighlighter::isHidden(const QTextCharFormat &format)
{
    return format.hasProperty(QTextFormat::FontLetterSpacing) && format.fontLetterSpacing() < 0
           && format.foreground().color().alpha() == 0;
}
} // namespace tolvex
