#include "document/fdx_importer.h"

#include "core/fountain_parser.h"
#include "core/inline_literals.h"
#include "core/line_break.h"
#include "core/line_shapes/cue_shape.h"
#include "core/text.h"
#include "document/fdx_keyed_title_page.h"
#include "document/file_limits.h"
#include "document/script_counts.h"

#include <QHash>
#include <QStringList>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tolvex {

namespace {

bool isInlineWhitespace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

/// What a Fountain reader takes for no text: nothing but spaces, tabs and line breaks. Any other
/// space (a no-break space, an em space) is a character the writer typed and prints its width.
bool readsAsBlank(QStringView s)
{
    return std::all_of(s.begin(), s.end(),
                       [](QChar c) { return text::isSpaceOrTab(c) || c == u'\n' || c == u'\r'; });
}

template <typename Predicate>
QString trimmedBy(const QString &s, Predicate trimmed)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && trimmed(s.at(start)))
        ++start;
    while (end > start && trimmed(s.at(end - 1)))
        --end;
    return s.mid(start, end - start);
}

QString trimmedWhitespace(const QString &s)
{
    return trimmedBy(s, isInlineWhitespace);
}

QString trimmedWhitespaceAndNewlines(const QString &s)
{
    return trimmedBy(s, [](QChar c) { return isInlineWhitespace(c) || isLineBreak(c); });
}

QString utf8(const pugi::char_t *s)
{
    return QString::fromUtf8(s);
}

bool hasName(const pugi::xml_node &node, const char *name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

std::optional<QString> attribute(const pugi::xml_node &node, const char *name)
{
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return std::nullopt;
    return utf8(a.value());
}

bool isXmlWhitespaceOnly(const char *s)
{
    for (; *s; ++s) {
        if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r')
            return false;
    }
    return true;
}

/// The text a character-data node contributes. Whitespace-only text between elements is layout
/// of the file, not script text; inside a "Text" run it is kept (a run of spaces is real text).
QString characterData(const pugi::xml_node &node)
{
    if (node.type() == pugi::node_cdata)
        return utf8(node.value());
    if (node.type() != pugi::node_pcdata)
        return {};
    if (!hasName(node.parent(), "Text") && isXmlWhitespaceOnly(node.value()))
        return {};
    return utf8(node.value());
}

/// Calls `visit` for every node below `root` in document order, without recursion.
template <typename Visit>
void forEachDescendant(const pugi::xml_node &root, Visit visit)
{
    pugi::xml_node node = root.first_child();
    while (node) {
        visit(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != root && !node.next_sibling())
            node = node.parent();
        if (!node || node == root)
            return;
        node = node.next_sibling();
    }
}

/// Bounds the text gathered in one conversion. Nested paragraphs or runs can make the same
/// character data count several times; a hostile file could use that to multiply its size.
class TextBudget
{
public:
    explicit TextBudget(qint64 limit) : m_remaining(limit) {}

    void spend(qsizetype characters)
    {
        m_remaining -= characters;
        if (m_remaining < 0)
            throw FDXImporter::FDXError();
    }

private:
    qint64 m_remaining;
};

/// The concatenated character data of a node and everything below it.
QString stringValue(const pugi::xml_node &node, TextBudget &budget)
{
    QString value;
    if (node.type() != pugi::node_element)
        value = characterData(node);
    else
        forEachDescendant(node, [&](const pugi::xml_node &n) { value += characterData(n); });
    budget.spend(value.size());
    return value;
}

int elementDepth(const pugi::xml_document &document)
{
    int depth = 0;
    int deepest = 0;
    pugi::xml_node node = document.first_child();
    while (node) {
        deepest = std::max(deepest, depth + 1);
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
            if (node == document)
                return deepest;
        }
        if (!node)
            return deepest;
        node = node.next_sibling();
    }
    return deepest;
}

/// One stretch of a paragraph's text with the emphasis Final Draft gave it.
struct StyledSegment
{
    QString text;
    bool underline = false;
    bool bold = false;
    bool italic = false;
    bool sung = false;   ///< words of a line of a speech our writer marked as sung
};

enum class Emphasis { underline, bold, italic };

bool hasEmphasis(const StyledSegment &segment, Emphasis emphasis)
{
    switch (emphasis) {
    case Emphasis::underline: return segment.underline;
    case Emphasis::bold: return segment.bold;
    case Emphasis::italic: return segment.italic;
    }
    return false;
}

StyledSegment styledSegment(QString text, const std::optional<QString> &style, bool sung)
{
    StyledSegment segment{std::move(text)};
    // A sung line's italics are its mark's, not the writer's emphasis: the mark says them again.
    segment.sung = sung;
    if (style) {
        const QStringList names = text::lowercased(*style).split(u'+', Qt::SkipEmptyParts);
        segment.underline = names.contains(u"underline");
        segment.bold = names.contains(u"bold");
        segment.italic = names.contains(u"italic") && !sung;
    }
    return segment;
}

/// Fountain text being written, its emphasis markers flagged: everything else is the file's own
/// text, escaped at the end wherever a Fountain reader would take it for markup.
struct MarkedText
{
    QString text;
    std::vector<bool> markers;   ///< one per UTF-16 unit of `text`

    void append(QStringView piece, bool marker)
    {
        text += piece;
        markers.insert(markers.end(), size_t(piece.size()), marker);
    }

    void append(const MarkedText &other)
    {
        text += other.text;
        markers.insert(markers.end(), other.markers.begin(), other.markers.end());
    }

    [[nodiscard]] MarkedText mid(qsizetype from, qsizetype length) const
    {
        MarkedText part;
        part.text = text.mid(from, length);
        part.markers.assign(markers.begin() + from, markers.begin() + from + part.text.size());
        return part;
    }

    /// What a Fountain reader prints as the file's text, with the markers' emphasis.
    [[nodiscard]] QString fountain() const { return InlineLiterals::escaped(text, markers); }
};

/// `text` with `marker` on both sides of what lies between the leading and trailing spaces and
/// tabs of each of its lines, so that a Fountain reader, which pairs markers within a line, finds
/// them next to the words; blank lines unchanged.
MarkedText wrapped(const MarkedText &text, const QString &marker)
{
    if (readsAsBlank(text.text))
        return text;
    MarkedText result;
    for (qsizetype from = 0; from <= text.text.size();) {
        qsizetype to = text.text.indexOf(u'\n', from);
        if (to < 0)
            to = text.text.size();
        qsizetype start = from;
        qsizetype end = to;
        while (start < end && (text::isSpaceOrTab(text.text.at(start)) || text.text.at(start) == u'\r'))
            ++start;
        while (end > start && (text::isSpaceOrTab(text.text.at(end - 1)) || text.text.at(end - 1) == u'\r'))
            --end;
        if (start == end) {
            result.append(text.mid(from, to - from));
        } else {
            result.append(text.mid(from, start - from));
            result.append(marker, true);
            result.append(text.mid(start, end - start));
            result.append(marker, true);
            result.append(text.mid(end, to - end));
        }
        if (to < text.text.size())
            result.append(text.mid(to, 1));
        from = to + 1;
    }
    return result;
}

/// The segments as Fountain text, emphasis from the outside in (underline, bold, italic). Runs
/// next to each other that share an emphasis share one pair of markers, so the spaces between
/// them are inside it: "_the *Leupold* scope_", not "_the_ _*Leupold*_ _scope_", which would
/// leave those spaces without their underline. A blank run takes the emphasis of the runs on
/// both sides of it, or stays outside.
MarkedText renderedSegments(std::span<const StyledSegment> segments, std::span<const Emphasis> emphases)
{
    if (emphases.empty()) {
        MarkedText text;
        for (const StyledSegment &segment : segments)
            text.append(segment.text, false);
        return text;
    }
    const Emphasis emphasis = emphases.front();
    const std::span<const Emphasis> inner = emphases.subspan(1);
    static const QString markers[] = {QStringLiteral("_"), QStringLiteral("**"), QStringLiteral("*")};
    const QString &marker = markers[int(emphasis)];

    const auto carries = [&](std::size_t i) {
        if (hasEmphasis(segments[i], emphasis))
            return true;
        if (!readsAsBlank(segments[i].text))
            return false;
        // A blank run between two runs of this emphasis belongs to them.
        std::size_t before = i;
        while (before > 0 && readsAsBlank(segments[before - 1].text) && !hasEmphasis(segments[before - 1], emphasis))
            --before;
        std::size_t after = i + 1;
        while (after < segments.size() && readsAsBlank(segments[after].text) && !hasEmphasis(segments[after], emphasis))
            ++after;
        return before > 0 && after < segments.size() && hasEmphasis(segments[before - 1], emphasis)
               && hasEmphasis(segments[after], emphasis);
    };

    MarkedText text;
    std::size_t i = 0;
    while (i < segments.size()) {
        const bool on = carries(i);
        std::size_t end = i + 1;
        while (end < segments.size() && carries(end) == on)
            ++end;
        const MarkedText group = renderedSegments(segments.subspan(i, end - i), inner);
        text.append(on ? wrapped(group, marker) : group);
        i = end;
    }
    return text;
}

/// How a paragraph's text is wanted.
enum class Reading {
    asWritten,   ///< the file's own characters: to compare, to measure note positions
    plain,       ///< as Fountain that prints those characters, emphasis left out
    styled,      ///< as Fountain that prints them with their emphasis
    withSungLines,   ///< styled, with the lines our writer marked as sung opened with "~" again
};

/// `text` with the mark of a sung line at the start of each line numbered in `sungLines`.
MarkedText withSungMarks(const MarkedText &text, const std::vector<qsizetype> &sungLines)
{
    MarkedText result;
    qsizetype line = 0;
    auto next = sungLines.begin();
    for (qsizetype from = 0; from <= text.text.size();) {
        qsizetype to = text.text.indexOf(u'\n', from);
        to = to < 0 ? text.text.size() : to + 1;
        if (next != sungLines.end() && *next == line) {
            result.append(u"~", true);
            ++next;
        }
        result.append(text.mid(from, to - from));
        if (to == text.text.size())
            break;
        from = to;
        ++line;
    }
    return result;
}

/// Text and plain character data of a paragraph. Other child elements (scene properties,
/// synopses, script notes, dual-dialogue blocks) are not part of the paragraph's own text.
QString paragraphText(const pugi::xml_node &paragraph, Reading reading, TextBudget &budget)
{
    std::vector<StyledSegment> segments;
    std::vector<qsizetype> sungLines;   // the lines holding sung words, in order
    QString plain;
    // Spaces between two runs on one line ("<Text>Hello</Text> <Text>world</Text>") separate
    // words: they become one space unless a run already brings its own. Whitespace that breaks
    // the line is the file's indentation (Final Draft puts each run on a line of its own), and
    // so is anything before the first run or after the last.
    bool spaceBetweenRuns = false;
    const auto endsInSpace = [](const QString &s) { return !s.isEmpty() && s.back().isSpace(); };
    for (const pugi::xml_node &child : paragraph.children()) {
        if (hasName(child, "Text")) {
            QString run = stringValue(child, budget);
            // The separating space opens the next run, so it shares that run's emphasis.
            if (spaceBetweenRuns && !endsInSpace(plain) && !(run.isEmpty() || run.front().isSpace()))
                run.prepend(u' ');
            spaceBetweenRuns = false;
            const bool sung = reading == Reading::withSungLines && attribute(child, "Sung") == u"Yes";
            if (sung && !readsAsBlank(run)) {
                const qsizetype line = plain.count(u'\n') + run.count(u'\n');
                if (sungLines.empty() || sungLines.back() != line)
                    sungLines.push_back(line);
            }
            plain += run;
            segments.push_back(styledSegment(std::move(run), attribute(child, "Style"), sung));
        } else if (child.type() == pugi::node_pcdata && isXmlWhitespaceOnly(child.value())) {
            const bool breaksLine = std::strpbrk(child.value(), "\n\r") != nullptr;
            spaceBetweenRuns = !breaksLine && (spaceBetweenRuns || !plain.isEmpty());
        } else if (child.type() != pugi::node_element) {
            QString data = characterData(child);
            plain += data;
            segments.push_back(StyledSegment{std::move(data)});
            spaceBetweenRuns = false;
        }
    }
    switch (reading) {
    case Reading::asWritten:
        return plain;
    case Reading::plain:
        return InlineLiterals::escaped(plain);
    case Reading::styled:
    case Reading::withSungLines:
        break;
    }
    static constexpr Emphasis outsideIn[] = {Emphasis::underline, Emphasis::bold, Emphasis::italic};
    const MarkedText rendered = renderedSegments(segments, outsideIn);
    return sungLines.empty() ? rendered.fountain() : withSungMarks(rendered, sungLines).fountain();
}

/// The lines of a Dialogue paragraph as a speech holds them. A blank line would end the speech and
/// turn the rest into action: an empty paragraph, and each blank line between the paragraph's
/// lines, is written as two spaces, which a Fountain reader keeps inside the speech. Blank lines at
/// its top and foot go, as they would between paragraphs: under the cue the speech starts at once.
QString speechLine(const QString &dialogue)
{
    if (readsAsBlank(dialogue))
        return QStringLiteral("  ");
    QString normalised = dialogue;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    QStringList lines = normalised.split(u'\n');
    while (readsAsBlank(lines.front()))
        lines.removeFirst();
    while (readsAsBlank(lines.back()))
        lines.removeLast();
    for (QString &line : lines) {
        if (readsAsBlank(line))
            line = QStringLiteral("  ");
    }
    return lines.join(u'\n');
}

QString parenthesized(const QString &text)
{
    QString result = text;
    // CJK input writes the fullwidth "（…）": those brackets are kept, and a missing one is added
    // in the same width.
    const bool fullwidth = result.startsWith(u'\uFF08') || result.endsWith(u'\uFF09');
    if (!result.startsWith(u'(') && !result.startsWith(u'\uFF08'))
        result.prepend(fullwidth ? u'\uFF08' : u'(');
    if (!result.endsWith(u')') && !result.endsWith(u'\uFF09'))
        result.append(fullwidth ? u'\uFF09' : u')');
    return result;
}

/// A character name that a Fountain reader would not take for a cue ("JOSÉ", "李", a name with
/// "!", or any name with no speech under it) is forced with "@", so the speaker is kept. A name
/// without capitals reads as a cue here, but only capitals mark a cue for every Fountain tool the
/// script may go on to, so such a name is forced too. So is a name set off by a colon or a dash
/// ("REPORTER:", "PRIYA -"), which a reader takes for a speaker's only where the script or the
/// line under it says so: the file says so here, and the reader may not see it.
QString forcedCue(const QString &cue, std::optional<QStringView> next)
{
    if (readsAsBlank(cue))
        return cue;
    const QStringView firstLine = QStringView(cue).split(u'\n').front();
    const QString name = FountainParser::cueParts(firstLine).name;
    const bool inCapitals = std::any_of(name.begin(), name.end(), [](QChar c) { return c.isUpper(); });
    if (next && !readsAsBlank(*next) && inCapitals && FountainParser::isCharacterCue(firstLine)
        && line_shapes::readsAsCueOver(text::trimmedView(firstLine), text::trimmedView(*next)))
        return cue;
    return u'@' + cue;
}

/// The line a reader would take as a cue when `next` follows it.
bool readsAsCue(QStringView line, std::optional<QStringView> next)
{
    return next && !readsAsBlank(*next) && FountainParser::isCharacterCue(text::trimmedView(line));
}

/// True when a transition test would claim the line. A line in upper case ending in "TO:" is a
/// transition even after "!", so forcing it would only add a stray "!" to the transition.
bool readsAsTransition(QStringView t)
{
    return FountainParser::isTransition(t) && !FountainParser::isTransition(QString(u'!' + t.toString()));
}

/// True when an action line standing after a blank line, with `next` after it, would be read as
/// another element: a scene heading, transition, cue, section, synopsis, page break, note,
/// boneyard, lyric, centred text, or an already forced line whose marker the reader would eat.
/// At the start of the body a "Key: value" line would be taken for the title page.
///
/// A line is a heading here when it reads as one in some script, whatever case its headings
/// are in: the importer writes every heading forced, which tells nothing of their case, so the
/// script it writes reads a heading word before prose ("Int. affairs called twice.") as a
/// heading, and such a line is forced as the action it is.
bool readsAsAnotherElement(QStringView line, std::optional<QStringView> next, bool startsBody)
{
    if (startsBody) {
        FountainLines opening{line};
        if (next)
            opening << *next;
        if (FountainParser::isTitlePageStart(opening, 0))
            return true;
    }
    const QStringView t = text::trimmedView(line);
    if (t.isEmpty())
        return false;
    static const QString markers = QStringLiteral("!.@>~#=");
    if (markers.contains(t.front()) || t.startsWith(u"[[") || t.startsWith(u"/*"))
        return true;
    return FountainParser::isSceneHeadingLine(t) || readsAsTransition(t) || readsAsCue(line, next);
}

/// True when a line inside an action paragraph would end it and start another element.
bool endsActionParagraph(QStringView line)
{
    const QStringView t = text::trimmedView(line);
    return !t.isEmpty()
           && (t.startsWith(u'@') || FountainParser::isSceneHeadingLine(t) || readsAsTransition(t)
               || FountainParser::isSection(line) || FountainParser::isSynopsis(line));
}

/// Action text with "!" in front of each line that would otherwise be read as something else;
/// `next` is the line that follows the action in the output.
QString forcedAction(const QString &action, std::optional<QStringView> next, bool startsBody)
{
    if (action.isEmpty())
        return action;
    QString normalised = action;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    QStringList lines = normalised.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QStringView> following =
            i + 1 < lines.size() ? std::optional<QStringView>(lines[i + 1]) : next;
        bool misread = false;
        if (i == 0)
            misread = readsAsAnotherElement(lines[0], following, startsBody);
        else if (readsAsBlank(lines[i - 1]))
            // A blank line, spaces alone included, parts the paragraph there for a Fountain
            // reader: the line under it opens an element as the paragraph's first line does.
            misread = readsAsAnotherElement(lines[i], following, false);
        else
            misread = endsActionParagraph(lines[i]);
        if (misread)
            lines[i].prepend(u'!');
    }
    return lines.join(u'\n');
}

bool isCreditPhrase(const QString &text)
{
    static const QStringList phrases = {
        QStringLiteral("by"), QStringLiteral("written by"), QStringLiteral("adapted by"),
        QStringLiteral("story by"), QStringLiteral("screenplay by"), QStringLiteral("screen story by"),
        QStringLiteral("teleplay by"), QStringLiteral("directed by"), QStringLiteral("based on"),
        QStringLiteral("based on a true story"), QStringLiteral("from a story by"),
    };
    return phrases.contains(text::lowercased(trimmedWhitespaceAndNewlines(text)));
}

/// The paragraph's kind on a title page: empty for one laid out by its alignment alone.
/// Final Draft also writes such paragraphs as "General", its kind for text of no element.
QString titlePageKind(const pugi::xml_node &paragraph)
{
    const QString kind = attribute(paragraph, "Type").value_or(QString());
    return kind == u"General" ? QString() : kind;
}

bool isCredit(const pugi::xml_node &paragraph, const QString &text)
{
    return titlePageKind(paragraph).isEmpty() && attribute(paragraph, "Alignment") == u"Center" && isCreditPhrase(text);
}

/// Tells which centred lines of a title page name the work the script is based on: "Based on"
/// and the work on the next line, or a line that starts with "Based on" ("Based on true events"),
/// each followed by the lines that say whose work it is ("By H.G. Wells", or "by" and a name).
/// Any other line ends the source, so the author and contact lines after it keep their keys.
class SourceLines
{
public:
    /// Whether the non-blank centred line `text`, met next on the page, belongs to the source.
    bool takes(const QString &text)
    {
        const QString line = text::lowercased(trimmedWhitespaceAndNewlines(text));
        if (line == u"based on") {
            m_next = Next::work;
            return true;
        }
        if (startsWithWord(line, u"based on")) {
            // "Based on the novel by" leaves the novelist to the next line.
            m_next = endsWithWord(line, u"by") ? Next::name : Next::byline;
            return true;
        }
        switch (m_next) {
        case Next::none:
            return false;
        case Next::work:
        case Next::name:
            m_next = Next::byline;
            return true;
        case Next::byline:
            if (line == u"by") {
                m_next = Next::name;
                return true;
            }
            if (startsWithWord(line, u"by"))
                return true;
            m_next = Next::none;
            return false;
        }
        return false;
    }

    /// A further credit ("Story by" after the writer's name) was taken into the source: the
    /// name on the next line goes with it.
    void takeName() { m_next = Next::name; }

    /// A line of another kind came between: what follows is no longer the source.
    void end() { m_next = Next::none; }

private:
    static bool startsWithWord(const QString &line, QStringView word)
    {
        return line.startsWith(word) && line.size() > word.size() && !line.at(word.size()).isLetterOrNumber();
    }

    static bool endsWithWord(const QString &line, QStringView word)
    {
        return line.endsWith(word) && line.size() > word.size()
               && !line.at(line.size() - word.size() - 1).isLetterOrNumber();
    }

    enum class Next { none, work, byline, name };
    Next m_next = Next::none;
};

/// A credit phrase that waits for the name on the next line ("Written by", "Based on").
bool awaitsName(const QString &text)
{
    const QString line = text::lowercased(trimmedWhitespaceAndNewlines(text));
    return line == u"by" || line.endsWith(u" by") || line == u"based on";
}

/// The first untyped centred line with text, when the page has no paragraph typed as its title
/// and that line is no credit waiting for a name.
std::optional<std::size_t> leadingTitleLine(const std::vector<pugi::xml_node> &paragraphs, const std::vector<QString> &texts)
{
    for (const pugi::xml_node &paragraph : paragraphs) {
        if (text::lowercased(titlePageKind(paragraph)) == u"title")
            return std::nullopt;
    }
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (!titlePageKind(paragraphs[i]).isEmpty() || trimmedWhitespaceAndNewlines(texts[i]).isEmpty())
            continue;
        if (attribute(paragraphs[i], "Alignment") != u"Center")
            continue;
        if (awaitsName(texts[i]))
            return std::nullopt;
        return i;
    }
    return std::nullopt;
}

/// The title-page lines of the paragraphs selected as //TitlePage/Content/Paragraph.
QStringList titlePageLines(const pugi::xml_document &document, TextBudget &budget)
{
    std::vector<pugi::xml_node> paragraphs;
    forEachDescendant(document, [&](const pugi::xml_node &n) {
        if (hasName(n, "Paragraph") && hasName(n.parent(), "Content") && hasName(n.parent().parent(), "TitlePage"))
            paragraphs.push_back(n);
    });
    std::vector<QString> texts;
    texts.reserve(paragraphs.size());
    for (const pugi::xml_node &paragraph : paragraphs)
        texts.push_back(paragraphText(paragraph, Reading::asWritten, budget));
    // The first centred line of a page without a typed title is its title, whatever its words
    // ("BASED ON A TRUE STORY"), unless it is a credit that waits for the name after it.
    const std::optional<std::size_t> leadingTitle = leadingTitleLine(paragraphs, texts);
    // A title set on several centred lines ("THE LONG" / "GOODBYE") stands above the credit:
    // every centred line before the first credit is a line of the title.
    std::size_t firstCredit = leadingTitle ? *leadingTitle + 1 : 0;
    while (firstCredit < paragraphs.size() && !isCredit(paragraphs[firstCredit], texts[firstCredit]))
        ++firstCredit;
    const bool creditFollows = firstCredit < paragraphs.size();

    QStringList lines;
    const auto add = [&](const QString &key, const QString &text) {
        lines << FDXImporter::titlePageLine(key, InlineLiterals::escaped(text));
    };
    // A page whose writer typed the keys into its lines is read by them, wherever they stand.
    const bool keyed = std::any_of(texts.begin(), texts.end(), FDXKeyedTitlePage::holdsNamedKey);
    FDXKeyedTitlePage keyedLines(add);
    bool titleSeen = false;
    bool authorSeen = false;
    bool previousWasCredit = false;
    SourceLines source;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        const pugi::xml_node &paragraph = paragraphs[i];
        const QString kind = titlePageKind(paragraph);
        const QString &text = texts[i];
        if (kind.isEmpty() && keyed) {
            keyedLines.take(text);
            continue;
        }
        keyedLines.finish();
        if (kind.isEmpty()) {
            if (trimmedWhitespaceAndNewlines(text).isEmpty())
                continue;
            const QString alignment = attribute(paragraph, "Alignment").value_or(QString());
            if (i == leadingTitle) {
                add(QStringLiteral("Title"), text);
                titleSeen = true;
                continue;
            }
            if (alignment != u"Center") {
                source.end();
            } else if (source.takes(text)) {
                add(QStringLiteral("Source"), text);
                previousWasCredit = false;
                continue;
            }
            if (isCredit(paragraph, text) && authorSeen) {
                // A further credit after the writer's name ("Story by" and a name) is read with
                // its name as the source, so the two print together, in the order typed.
                add(QStringLiteral("Source"), text);
                source.takeName();
                previousWasCredit = false;
                continue;
            }
            if (isCredit(paragraph, text)) {
                add(QStringLiteral("Credit"), text);
                previousWasCredit = true;
                continue;
            }
            if (alignment == u"Center" && previousWasCredit && !authorSeen) {
                add(QStringLiteral("Author"), text);
                authorSeen = true;
            } else if (alignment == u"Center") {
                // Repeated "Title" keys are read back as the lines of one title.
                const bool titleLine = !titleSeen || (creditFollows && i < firstCredit);
                add(titleLine ? QStringLiteral("Title") : QStringLiteral("Notes"), text);
                titleSeen = true;
            } else if (alignment == u"Left") {
                add(QStringLiteral("Contact"), text);
            } else if (alignment == u"Right") {
                add(QStringLiteral("Draft date"), text);
            } else {
                add(QStringLiteral("Notes"), text);
            }
            previousWasCredit = false;
            continue;
        }

        previousWasCredit = false;
        source.end();
        const QString key = text::lowercased(kind);
        if (key == u"title")
            add(QStringLiteral("Title"), text);
        else if (key == u"author" || key == u"writtenby")
            add(QStringLiteral("Author"), text);
        else if (key == u"source")
            add(QStringLiteral("Source"), text);
        else if (key == u"draftdate" || key == u"draft date")
            add(QStringLiteral("Draft date"), text);
        else if (key == u"contact")
            add(QStringLiteral("Contact"), text);
        else if (key == u"copyright")
            add(QStringLiteral("Copyright"), text);
        else if (!trimmedWhitespace(text).isEmpty())
            add(QStringLiteral("Notes"), text);
    }
    keyedLines.finish();
    return lines;
}

/// Optional sign and ASCII digits only; nullopt on anything else or on overflow.
std::optional<qint64> parseOffset(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Accumulate negatively so that the smallest 64-bit value still fits.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

/// The text of the "Text" runs below `node`; a "Text" inside another "Text" is already part of
/// the outer run's value and is not counted twice.
QString runsBelow(const pugi::xml_node &node, TextBudget &budget)
{
    QString text;
    forEachDescendant(node, [&](const pugi::xml_node &n) {
        if (!hasName(n, "Text"))
            return;
        for (pugi::xml_node up = n.parent(); up && up != node; up = up.parent()) {
            if (hasName(up, "Text"))
                return;
        }
        text += stringValue(n, budget);
    });
    return text;
}

/// True when an element of `kind` lies between `node` and `top` (neither counted).
bool isInside(const pugi::xml_node &node, const pugi::xml_node &top, const char *kind)
{
    for (pugi::xml_node up = node.parent(); up && up != top; up = up.parent()) {
        if (hasName(up, kind))
            return true;
    }
    return false;
}

/// The text of a note or a scene summary, trimmed: each of its paragraphs on a line of its own
/// ("Shaney" and "Spooney" are two lines, not "ShaneySpooney"). Empty lines are left out: in a
/// note, an empty line would end the note for a Fountain reader and print the rest of it.
QString paragraphLines(const pugi::xml_node &node, TextBudget &budget)
{
    QStringList pieces;
    QString loose;   // runs outside any paragraph: one piece, however many runs
    forEachDescendant(node, [&](const pugi::xml_node &n) {
        if (hasName(n, "Paragraph") && !isInside(n, node, "Paragraph")) {
            pieces << std::exchange(loose, QString()) << runsBelow(n, budget);
        } else if (hasName(n, "Text") && !isInside(n, node, "Paragraph") && !isInside(n, node, "Text")) {
            loose += stringValue(n, budget);
        }
    });
    pieces << loose;
    QStringList lines;
    for (const QString &piece : std::as_const(pieces)) {
        for (const QString &line : piece.split(u'\n')) {
            const QString kept = trimmedWhitespaceAndNewlines(line);
            if (!kept.isEmpty())
                lines << kept;
        }
    }
    return lines.join(u'\n');
}

class Converter
{
public:
    Converter(const pugi::xml_document &document, qint64 textLimit)
        : m_document(document), m_root(document.document_element()), m_budget(textLimit)
    {
        for (const pugi::xml_node &child : m_root.children()) {
            if (hasName(child, "Content")) {
                m_content = child;
                break;
            }
        }
        for (const pugi::xml_node &child : m_content.children()) {
            if (hasName(child, "Paragraph")) {
                m_paragraphIndex.insert(child.internal_object(), qsizetype(m_paragraphs.size()));
                m_paragraphs.push_back(child);
            }
        }
    }

    QString convert()
    {
        const QStringList titleLines = titlePageLines(m_document, m_budget);
        if (!titleLines.isEmpty()) {
            m_lines << titleLines;
            m_lines << QString();
        }
        m_bodyScan = m_lines.size();
        const auto notes = notesByParagraph();
        for (std::size_t i = 0; i < m_paragraphs.size(); ++i) {
            const pugi::xml_node dual = firstDualDialogue(m_paragraphs[i]);
            m_textLine = -1;
            if (dual) {
                appendDualDialogue(dual);
            } else {
                // The page break the writer set before the paragraph; at the top it breaks nothing.
                if (attribute(m_paragraphs[i], "StartsNewPage") == u"Yes" && bodyHasText())
                    m_lines << QString() << QStringLiteral("===");
                appendParagraph(m_paragraphs[i], i + 1 < m_paragraphs.size() && isSpeech(m_paragraphs[i + 1]));
            }
            // A note written inside an action or speech paragraph stays in it, at its end, as
            // other tools write it; one anchored by its range, or beside an element that cannot
            // hold one, stands on a line of its own after the paragraph.
            QStringList separate = notes[i].anchored;
            for (const QString &note : notes[i].inside) {
                if (m_textLine < 0) {
                    separate << note;
                    continue;
                }
                QString &line = m_lines[m_textLine];
                line += (readsAsBlank(line) ? QString() : QStringLiteral(" ")) + QStringLiteral("[[") + note
                        + QStringLiteral("]]");
            }
            for (const QString &note : std::as_const(separate)) {
                m_lines << QString();
                m_lines << QStringLiteral("[[ ") + note + QStringLiteral(" ]]");
            }
        }
        forceMisreadLines();
        QString text = m_lines.join(u'\n');
        // Character references can still carry carriage returns past the XML reader's own
        // line-end handling; a Fountain reader would see them as extra line breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        return text;
    }

private:
    static pugi::xml_node firstDualDialogue(const pugi::xml_node &paragraph)
    {
        for (const pugi::xml_node &child : paragraph.children()) {
            if (hasName(child, "DualDialogue"))
                return child;
        }
        return {};
    }

    static QString kindOf(const pugi::xml_node &paragraph)
    {
        return attribute(paragraph, "Type").value_or(QStringLiteral("Action"));
    }

    /// A Dialogue or Parenthetical paragraph, which Final Draft sets under a cue.
    static bool isSpeech(const pugi::xml_node &paragraph)
    {
        const QString kind = kindOf(paragraph);
        return !firstDualDialogue(paragraph) && (kind == u"Dialogue" || kind == u"Parenthetical");
    }

    /// An action line that a Fountain reader would take for a cue: a short name in capitals
    /// alone on its line. Over a speech it is the speech's cue, set in the wrong style.
    static bool readsAsName(const QString &text)
    {
        const QString line = trimmedWhitespace(text);
        if (line.contains(u'\n') || !FountainParser::isCharacterCue(line))
            return false;
        const QString name = FountainParser::cueParts(line).name;
        constexpr qsizetype longestName = 4;   // words: "DETECTIVE SERGEANT MARY O'BRIEN"
        return std::any_of(name.begin(), name.end(), [](QChar c) { return c.isUpper(); })
               && name.split(u' ', Qt::SkipEmptyParts).size() <= longestName;
    }

    void appendCue(const QString &name)
    {
        m_lines << QString();
        m_cues.push_back(m_lines.size());
        m_lines << text::uppercased(name);
    }

    /// `speechFollows`: the next paragraph is a speech.
    void appendParagraph(const pugi::xml_node &paragraph, bool speechFollows)
    {
        const QString kind = kindOf(paragraph);
        const bool centred = attribute(paragraph, "Alignment") == u"Center";
        if (kind == u"Scene Heading") {
            QString heading = paragraphText(paragraph, Reading::plain, m_budget);
            // An empty heading has nothing to print; forced, it would print as a lone ".".
            if (readsAsBlank(heading))
                return;
            const auto number = attribute(paragraph, "Number");
            if (number && !trimmedWhitespace(*number).isEmpty())
                heading += QStringLiteral(" #") + *number + u'#';
            if (!heading.startsWith(u'.'))
                heading.prepend(u'.');
            m_lines << QString() << heading;
            appendSceneSummary(paragraph);
        } else if ((kind == u"Action" || kind == u"General") && !centred && speechFollows
                   && readsAsName(paragraphText(paragraph, Reading::asWritten, m_budget))) {
            appendCue(paragraphText(paragraph, Reading::plain, m_budget));
        } else if (kind == u"Action" || kind == u"General") {
            // Final Draft centres text by the paragraph's alignment, the way our writer puts
            // "> THE END <".
            if (centred)
                appendCentered(paragraphText(paragraph, Reading::styled, m_budget));
            else
                m_textLine = appendAction(paragraphText(paragraph, Reading::withSungLines, m_budget));
        } else if (kind == u"Character") {
            appendCue(paragraphText(paragraph, Reading::plain, m_budget));
        } else if (kind == u"Dialogue") {
            m_textLine = m_lines.size();
            m_lines << speechLine(paragraphText(paragraph, Reading::withSungLines, m_budget));
        } else if (kind == u"Parenthetical") {
            m_lines << parenthesized(paragraphText(paragraph, Reading::plain, m_budget));
        } else if (kind == u"Transition") {
            m_lines << QString() << QStringLiteral("> ") + paragraphText(paragraph, Reading::plain, m_budget);
        } else if (kind == u"Shot") {
            m_lines << QString() << QStringLiteral("!") + paragraphText(paragraph, Reading::plain, m_budget);
        } else if (kind == u"Lyrics") {
            if (!m_lines.isEmpty() && !m_lines.last().isEmpty() && !m_lines.last().startsWith(u'~'))
                m_lines << QString();
            m_lines << QStringLiteral("~") + paragraphText(paragraph, Reading::styled, m_budget);
        } else if (kind == u"Centered" || kind == u"Center") {
            appendCentered(paragraphText(paragraph, Reading::styled, m_budget));
        } else if (!readsAsBlank(paragraphText(paragraph, Reading::asWritten, m_budget))) {
            m_textLine = appendAction(paragraphText(paragraph, Reading::styled, m_budget));
        }
    }

    /// The scene's summary, which Final Draft keeps with its heading, as Fountain synopsis lines
    /// under the heading.
    void appendSceneSummary(const pugi::xml_node &heading)
    {
        QStringList lines;
        for (const pugi::xml_node &properties : heading.children()) {
            if (!hasName(properties, "SceneProperties"))
                continue;
            for (const pugi::xml_node &summary : properties.children()) {
                if (hasName(summary, "Summary")) {
                    const QString text = paragraphLines(summary, m_budget);
                    if (!text.isEmpty())
                        lines << text.split(u'\n');
                }
            }
        }
        if (lines.isEmpty())
            return;
        m_lines << QString();
        for (const QString &line : std::as_const(lines))
            m_lines << QStringLiteral("= ") + line;
    }

    /// Centred text as one "> line <" per line of it, after an empty line so that it never
    /// joins the action or speech above.
    void appendCentered(const QString &text)
    {
        m_lines << QString();
        QString normalised = text;
        normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        normalised.replace(u'\r', u'\n');
        for (const QString &line : normalised.split(u'\n')) {
            if (!readsAsBlank(line))
                m_lines << QStringLiteral("> ") + line + QStringLiteral(" <");
        }
    }

    /// Appends the action after an empty line; returns the index of its line.
    qsizetype appendAction(const QString &text)
    {
        const bool startsBody = !bodyHasText();
        m_lines << QString();
        m_actions.push_back({m_lines.size(), startsBody});
        m_lines << text;
        return m_lines.size() - 1;
    }

    /// Forces cue and action lines once the whole output is known: whether a line in capitals
    /// reads as a cue depends on the line after it.
    void forceMisreadLines()
    {
        for (const PendingAction &action : m_actions)
            m_lines[action.index] = forcedAction(m_lines[action.index], nextEntryLine(action.index), action.startsBody);
        for (const qsizetype cue : m_cues) {
            const qsizetype lineBreak = m_lines[cue].indexOf(u'\n');
            const std::optional<QStringView> next = lineBreak >= 0
                                                        ? std::optional(QStringView(m_lines[cue]).sliced(lineBreak + 1))
                                                        : nextEntryLine(cue);
            m_lines[cue] = forcedCue(m_lines[cue], next);
        }
    }

    /// The first line of the output entry after `index`, if there is one.
    std::optional<QStringView> nextEntryLine(qsizetype index) const
    {
        if (index + 1 >= m_lines.size())
            return std::nullopt;
        return QStringView(m_lines[index + 1]).split(u'\n').front();
    }

    /// True once a non-empty line follows the title block.
    bool bodyHasText()
    {
        for (; !m_bodyHasText && m_bodyScan < m_lines.size(); ++m_bodyScan)
            m_bodyHasText = !readsAsBlank(m_lines[m_bodyScan]);
        return m_bodyHasText;
    }

    void appendDualDialogue(const pugi::xml_node &dual)
    {
        int cues = 0;
        for (const pugi::xml_node &paragraph : dual.children()) {
            if (!hasName(paragraph, "Paragraph"))
                continue;
            const QString kind = kindOf(paragraph);
            if (kind == u"Character") {
                ++cues;
                appendCue(paragraphText(paragraph, Reading::plain, m_budget) + (cues >= 2 ? QStringLiteral(" ^") : QString()));
            } else if (kind == u"Dialogue") {
                m_lines << speechLine(paragraphText(paragraph, Reading::withSungLines, m_budget));
            } else if (kind == u"Parenthetical") {
                m_lines << parenthesized(paragraphText(paragraph, Reading::plain, m_budget));
            } else {
                m_lines << paragraphText(paragraph, Reading::plain, m_budget);
            }
        }
    }

    /// The body paragraph that holds `node`, as an index, or -1.
    qsizetype enclosingParagraph(const pugi::xml_node &node) const
    {
        if (!m_content)
            return -1;
        for (pugi::xml_node n = node; n && n != m_root; n = n.parent()) {
            if (n.parent() == m_content)
                return m_paragraphIndex.value(n.internal_object(), -1);
        }
        return -1;
    }

    /// The notes of one body paragraph, each list in the order the notes stand in the file.
    struct ParagraphNotes
    {
        QStringList anchored;   ///< placed by their range
        QStringList inside;     ///< written inside the paragraph, without a usable range
    };

    /// Note texts per body paragraph. A note is anchored by the first number of its range,
    /// counted over the paragraphs' plain text with two positions between paragraphs; a note
    /// without a usable range that sits inside a body paragraph belongs to that paragraph.
    std::vector<ParagraphNotes> notesByParagraph()
    {
        std::vector<ParagraphNotes> notes(m_paragraphs.size());
        if (m_paragraphs.empty())
            return notes;
        std::vector<qint64> starts;
        starts.reserve(m_paragraphs.size());
        qint64 start = 0;
        for (const pugi::xml_node &paragraph : m_paragraphs) {
            starts.push_back(start);
            start += paragraphText(paragraph, Reading::asWritten, m_budget).size() + 2;
        }

        forEachDescendant(m_root.parent(), [&](const pugi::xml_node &n) {
            if (!hasName(n, "ScriptNote"))
                return;
            const QString text = paragraphLines(n, m_budget);
            if (text.isEmpty())
                return;
            std::optional<qint64> offset;
            const QStringList pieces = attribute(n, "Range").value_or(QString()).split(u',', Qt::SkipEmptyParts);
            if (!pieces.isEmpty())
                offset = parseOffset(pieces.first());
            if (offset) {
                const auto after = std::upper_bound(starts.begin(), starts.end(), *offset);
                const qsizetype index = after == starts.begin() ? 0 : (after - starts.begin()) - 1;
                notes[std::size_t(index)].anchored << text;
            } else if (const qsizetype index = enclosingParagraph(n); index >= 0) {
                notes[std::size_t(index)].inside << text;
            }
        });
        return notes;
    }

    const pugi::xml_document &m_document;
    pugi::xml_node m_root;
    pugi::xml_node m_content;
    std::vector<pugi::xml_node> m_paragraphs;
    QHash<const void *, qsizetype> m_paragraphIndex;
    TextBudget m_budget;
    QStringList m_lines;
    qsizetype m_textLine = -1;   ///< the action or speech line of the paragraph being converted
    qsizetype m_bodyScan = 0;
    bool m_bodyHasText = false;
    struct PendingAction
    {
        qsizetype index;
        bool startsBody;
    };
    std::vector<PendingAction> m_actions;
    std::vector<qsizetype> m_cues;   ///< output lines holding character cues
};

bool containsMarkerIgnoringCase(QByteArrayView bytes)
{
    static const char *markers[] = {"<!doctype", "<!entity"};
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (bytes[i] != '<' || bytes[i + 1] != '!')
            continue;
        for (const char *marker : markers) {
            const qsizetype length = qsizetype(std::strlen(marker));
            if (i + length > n)
                continue;
            bool equal = true;
            for (qsizetype k = 2; k < length && equal; ++k)
                equal = (bytes[i + k] | 0x20) == marker[k];
            if (equal)
                return true;
        }
    }
    return false;
}

} // namespace

bool FDXImporter::hasDoctypeOrEntity(QByteArrayView bytes)
{
    if (containsMarkerIgnoringCase(bytes))
        return true;
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    const bool bigEndian = bytes.startsWith("\xFE\xFF");
    if (!littleEndian && !bigEndian)
        return false;
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto a = quint8(bytes[2 * i]);
        const auto b = quint8(bytes[2 * i + 1]);
        text[i] = QChar(littleEndian ? char16_t(a | b << 8) : char16_t(b | a << 8));
    }
    return text.contains(QStringLiteral("<!DOCTYPE"), Qt::CaseInsensitive)
           || text.contains(QStringLiteral("<!ENTITY"), Qt::CaseInsensitive);
}

QString FDXImporter::applyStyle(const QString &text, const std::optional<QString> &style)
{
    if (!style || readsAsBlank(text))
        return text;
    const QStringList names = text::lowercased(*style).split(u'+', Qt::SkipEmptyParts);
    const bool bold = names.contains(u"bold");
    const bool italic = names.contains(u"italic");
    const bool underline = names.contains(u"underline");
    if (!bold && !italic && !underline)
        return text;

    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text::isSpaceOrTab(text.at(start)))
        ++start;
    while (end > start && text::isSpaceOrTab(text.at(end - 1)))
        --end;
    QString core = text.mid(start, end - start);
    if (italic)
        core = u'*' + core + u'*';
    if (bold)
        core = QStringLiteral("**") + core + QStringLiteral("**");
    if (underline)
        core = u'_' + core + u'_';
    return text.left(start) + core + text.mid(end);
}

QString FDXImporter::titlePageLine(const QString &key, const QString &value)
{
    const QStringList pieces = value.split(u'\n');
    if (pieces.size() == 1)
        return key + QStringLiteral(": ") + value;
    QString line = key + u':';
    for (const QString &piece : pieces)
        line += QStringLiteral("\n    ") + piece;
    return line;
}

QString FDXImporter::fountainText(QByteArrayView fdx)
{
    if (fdx.size() > maxFileSize || hasDoctypeOrEntity(fdx))
        throw FDXError();

    pugi::xml_document document;
    // The reader knows only the predefined entities and character references; a document type
    // declaration is kept as a node (never interpreted) so that one in any encoding is refused.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_doctype;
    const pugi::xml_parse_result result = document.load_buffer(fdx.data(), std::size_t(fdx.size()), options);
    if (result.status == pugi::status_no_document_element)
        throw FDXError();
    if (!result) {
        throw XmlError(QStringLiteral("The file is not well-formed XML (%1 at byte %2).")
                           .arg(QString::fromUtf8(result.description()))
                           .arg(qint64(result.offset)));
    }
    // The reader passes malformed UTF-8 through unchecked; such a file is not well-formed, and
    // taking it would put replacement characters into the script.
    if (result.encoding == pugi::encoding_utf8 && !ImportText::decodeUtf8(fdx))
        throw XmlError(QStringLiteral("The file is not well-formed XML (it is not valid UTF-8 text)."));
    for (const pugi::xml_node &child : document.children()) {
        if (child.type() == pugi::node_doctype)
            throw FDXError();
    }
    if (!document.document_element() || elementDepth(document) > maxElementDepth)
        throw FDXError();

    // Real files hold far less text than bytes of markup; eight times the file is generous.
    return Converter(document, qint64(fdx.size()) * 8 + 65536).convert();
}

} // namespace tolvex

namespace tolvex {

ImportPayload FDXImporter::importFile(const FileNode &node)
{
    if (!node.isFile())
        throw FileError(QStringLiteral("The file couldn’t be opened because it isn’t in the correct format."));
    const QByteArray &bytes = node.contents();
    const QString fileName = ImportNaming::sourceFileName(node, QStringLiteral("Untitled.fdx"));
    const QString text = fountainText(bytes);
    FileLimits::checkConvertedScript(text, fileName);
    FileLimits::checkLineLengths(text, fileName);
    TitlePageSplit split = FountainParser::normalizedTitlePage(text);
    const ScriptCounts counts = FileLimits::checkScriptBodyCounts(split.body, fileName);
    FileNode source = FileNode::directory({{fileName, FileNode::file(bytes, fileName)}}, QStringLiteral("fdx"));
    return ImportPayload{std::move(split.body), std::move(split.titlePage),
                         ImportNaming::suggestedName(fileName, QStringLiteral(" (FDX Imported)")),
                         {{QStringLiteral("fdx"), std::move(source)}}, counts, std::nullopt, std::nullopt};
}

} // namespace tolvex
