/*
 * Turns the bytes of a text material into text that can be shown, choosing the reader by file
 * extension. Plain text and Markdown pass through as they are, while the RTF, Word, OpenDocument
 * and HTML readers each feed runs of text with their emphasis to a ParagraphBuilder of their own.
 * markdownFromParagraphs then writes those paragraphs as Markdown that knows bold and italic. A
 * file that cannot be read gives a Result without text but with a message for the user. The
 * readers share no changing state, so one call does not affect the next.
 */
#include "document/material_text_rendition.h"

#include "document/zip_archive_reader.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QVariant>

#include <pugixml.hpp>

#include <array>
#include <map>

namespace tolvex::MaterialTextRendition {

namespace {

// Lower case and without the dot, since callers' extensions are lowered before they are compared:
// "MD" matches, ".md" does not.
constexpr std::array editableExtensions = {u"txt", u"text", u"md", u"markdown"};
constexpr std::array richExtensions = {u"rtf", u"rtfd", u"doc", u"docx", u"odt", u"wordml", u"html", u"htm"};

/// An RTF group nested deeper than any real document needs is treated as hostile.
constexpr int maxRtfDepth = 512;
/// HTML is laid out by the text engine, which is slow on huge input.
constexpr qint64 maxHtmlBytes = qint64(16) * 1024 * 1024;

/// Collects runs into paragraphs, joining neighbours of the same emphasis.
class ParagraphBuilder
{
public:
    // Empty text returns before a paragraph is opened, so an empty run leaves no trace. Neighbours
    // of equal emphasis are joined so that markers do not meet inside a word: bold "Hel" and bold
    // "lo" become "**Hello**", not "**Hel****lo**".
    void append(const QString &text, bool bold, bool italic)
    {
        if (text.isEmpty())
            return;
        if (!m_open)
            openParagraph();
        Paragraph &paragraph = m_paragraphs.back();
        if (!paragraph.empty() && paragraph.back().bold == bold && paragraph.back().italic == italic)
            paragraph.back().text += text;
        else
            paragraph.push_back({text, bold, italic});
    }
    /// Ends the open paragraph; the next text starts a new one. An empty paragraph still counts.
    void endParagraph()
    {
        // With no paragraph open, one is opened just to be closed: two calls in a row after some
        // text leave that text and one empty paragraph.
        if (!m_open)
            openParagraph();
        m_open = false;
    }
    // Call this last. The list is moved out while m_open keeps its value, so a later append could
    // take the back of an empty list.
    [[nodiscard]] std::vector<Paragraph> take() { return std::move(m_paragraphs); }

private:
    void openParagraph()
    {
        m_paragraphs.emplace_back();
        m_open = true;
    }
    std::vector<Paragraph> m_paragraphs;
    bool m_open = false;
};

Result failure(const QString &message)
{
    return {std::nullopt, message};
}

// Narrower than QString::trimmed: a no-break space at either end counts as text and stays.
QString trimSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

// ---- RTF: the bold/italic subset, read by hand (no maintained library for it on Debian) ----

bool isSkippedDestination(const QByteArray &word)
{
    // Groups whose content is not body text. A field's instruction (fldinst) is listed but its
    // result (fldrslt) is not, so the visible text of a link or page number is kept. Words are
    // compared exactly and with case.
    static const std::array<const char *, 24> words = {
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "headerl", "headerr",
        "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "object",
        "themedata", "datastore", "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl",
        "latentstyles"};
    for (const char *candidate : words) {
        if (word == candidate)
            return true;
    }
    return false;
}

// What a group inherits and gives back: "{" pushes a copy and "}" restores it, so emphasis or
// skipping that starts inside a group ends with it.
struct RtfState
{
    bool bold = false;
    bool italic = false;
    bool skip = false;
    int unicodeSkip = 1;
};

} // namespace

bool isEditableExtension(const QString &extension)
{
    const QString lower = extension.toLower();
    for (const char16_t *candidate : editableExtensions) {
        if (lower == QStringView(candidate))
            return true;
    }
    return false;
}

// True does not promise text: "doc" is known here, yet render answers it with a message because no
// reader exists for it.
bool hasRendition(const QString &extension)
{
    if (isEditableExtension(extension))
        return true;
    const QString lower = extension.toLower();
    for (const char16_t *candidate : richExtensions) {
        if (lower == QStringView(candidate))
            return true;
    }
    return false;
}

QString markdownFromParagraphs(const std::vector<Paragraph> &paragraphs)
{
    QStringList lines;
    lines.reserve(qsizetype(paragraphs.size()));
    for (const Paragraph &paragraph : paragraphs) {
        QString out;
        for (const Run &run : paragraph) {
            QString t = run.text;
            // A line feed inside a run would look like a paragraph's end in the joined text, so it
            // becomes a space.
            t.replace(u'\n', u' ');
            QString core = trimSpacesAndTabs(t);
            // A run of blanks alone is written without markers, since Markdown does not read "**
            // **" as emphasis.
            if (core.isEmpty()) {
                out += t;
                continue;
            }
            // Bold goes on first and italic around it, so a run with both reads "***word***".
            if (run.bold)
                core = QStringLiteral("**") + core + QStringLiteral("**");
            // "*" and not "_": the previews read the rendition with the script's own inline
            // markup, where "_" underlines and "*" slants, as it does in Markdown.
            if (run.italic)
                core = u'*' + core + u'*';
            // Markers must touch the word to count as emphasis, so a space at the edge is put back
            // outside them: bold " word " becomes " **word** ". Several spaces at an edge come
            // back as one.
            if (t.startsWith(u' '))
                out += u' ';
            out += core;
            if (t.endsWith(u' '))
                out += u' ';
        }
        lines << out;
    }
    QString joined = lines.join(QStringLiteral("\n\n"));
    // Empty paragraphs would otherwise widen the gap: "a", "" and "b" join with four line feeds
    // between a and b, and this brings them down to two.
    static const QRegularExpression manyLineFeeds(QStringLiteral("\n{3,}"));
    joined.replace(manyLineFeeds, QStringLiteral("\n\n"));
    return joined.trimmed();
}

// One pass over the bytes with `i` as the cursor; each branch has to move it on or leave the loop.
// Unknown control words are passed over, and input that ends early gives the text read so far
// instead of a failure.
Result fromRtf(const QByteArray &bytes)
{
    if (!bytes.startsWith("{\\rtf"))
        return failure(QObject::tr("The file is not an RTF document."));
    ParagraphBuilder builder;
    std::vector<RtfState> stack;
    RtfState state;
    int pendingSkip = 0;   // characters still to drop after a \uN
    const auto text = [&](const QString &piece) {
        // Skipping is tested before the countdown, so text in a skipped group does not use up
        // characters that pendingSkip still has to drop.
        if (state.skip)
            return;
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        builder.append(piece, state.bold, state.italic);
    };
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const char c = bytes[i];
        if (c == '{') {
            // The depth counts groups open at once, not groups in all: with 512 open, the next "{"
            // ends the reading with a failure.
            if (int(stack.size()) >= maxRtfDepth)
                return failure(QObject::tr("The RTF document is nested too deeply to read."));
            stack.push_back(state);
            ++i;
        } else if (c == '}') {
            if (stack.empty())
                break;   // the document's closing brace; anything after it is not text
            state = stack.back();
            stack.pop_back();
            ++i;
        } else if (c == '\\') {
            ++i;
            if (i >= size)
                break;
            const char next = bytes[i];
            // A control word is a run of ASCII letters, then an optional minus sign and digits,
            // then an optional single space.
            if (QChar::isLetter(uchar(next)) && uchar(next) < 128) {
                const qsizetype start = i;
                while (i < size && uchar(bytes[i]) < 128 && QChar::isLetter(uchar(bytes[i])))
                    ++i;
                const QByteArray word = bytes.mid(start, i - start);
                bool hasParameter = false;
                qint64 parameter = 0;
                bool negative = false;
                if (i < size && bytes[i] == '-') {
                    negative = true;
                    ++i;
                }
                int digits = 0;
                while (i < size && bytes[i] >= '0' && bytes[i] <= '9') {
                    // Ten digits at most are added up, which fits a qint64 with room to spare.
                    // Further digits are still consumed, or they would turn up as text.
                    if (digits < 10)
                        parameter = parameter * 10 + (bytes[i] - '0');
                    ++digits;
                    hasParameter = true;
                    ++i;
                }
                if (negative)
                    parameter = -parameter;
                // One space ends the control word and belongs to it; a second one is text, so "\b
                // x" yields " x".
                if (i < size && bytes[i] == ' ')
                    ++i;
                // "\b" and "\b1" switch bold on, "\b0" switches it off; italic works the same way.
                if (word == "b")
                    state.bold = !hasParameter || parameter != 0;
                else if (word == "i")
                    state.italic = !hasParameter || parameter != 0;
                else if (word == "plain")
                    state.bold = state.italic = false;
                else if (word == "par" || word == "line" || word == "sect" || word == "page") {
                    // A paragraph mark inside a skipped group, such as a header, must not break
                    // the body's paragraph.
                    if (!state.skip)
                        builder.endParagraph();
                } else if (word == "cell" || word == "tab")
                    text(QStringLiteral("\t"));
                else if (word == "row") {
                    if (!state.skip)
                        builder.endParagraph();
                } else if (word == "uc")
                    state.unicodeSkip = int(qBound(qint64(0), parameter, qint64(8)));
                else if (word == "u") {
                    const char16_t unit = char16_t(parameter < 0 ? parameter + 65536 : parameter);
                    text(QString(QChar(unit)));
                    pendingSkip = state.skip ? 0 : state.unicodeSkip;
                } else if (word == "emdash")
                    text(QStringLiteral("—"));
                else if (word == "endash")
                    text(QStringLiteral("–"));
                else if (word == "lquote")
                    text(QStringLiteral("‘"));
                else if (word == "rquote")
                    text(QStringLiteral("’"));
                else if (word == "ldblquote")
                    text(QStringLiteral("“"));
                else if (word == "rdblquote")
                    text(QStringLiteral("”"));
                else if (word == "bullet")
                    text(QStringLiteral("•"));
                else if (isSkippedDestination(word))
                    state.skip = true;
            } else if (next == '\'') {
                bool ok = false;
                const int value = i + 2 < size ? bytes.mid(i + 1, 2).toInt(&ok, 16) : 0;
                // `i` stands on the quote: three steps pass it and both hex digits, so \'e9 gives
                // 233, the letter é. Without two readable digits just the quote is passed, and
                // what follows is read as ordinary input.
                i += ok ? 3 : 1;
                if (ok)
                    text(QString(QChar(char16_t(value))));   // Latin-1 for the code page's letters
            } else {
                // A control symbol is a single character without parameter or closing space. Those
                // not named below, such as the optional hyphen "\-", add nothing.
                ++i;
                if (next == '*')
                    state.skip = true;   // an ignorable destination this reader does not know
                else if (next == '\\' || next == '{' || next == '}')
                    text(QString(QChar(next)));
                else if (next == '~')
                    text(QStringLiteral("\u00A0"));
                else if (next == '_')
                    text(QStringLiteral("-"));
                else if (next == '\n' || next == '\r') {
                    // A backslash before a line end means the same as \par.
                    if (!state.skip)
                        builder.endParagraph();
                }
            }
        } else {
            ++i;
            // Bare line ends merely wrap the RTF source; paragraphs come from control words.
            if (c != '\n' && c != '\r')
                text(QString(QChar(char16_t(uchar(c)))));
        }
    }
    return {markdownFromParagraphs(builder.take()), {}};
}

// ---- Word and OpenDocument: the project's ZIP reader and pugixml ----

namespace {

// "w:t" gives "t", so elements are recognised whatever prefix the file binds to the namespace.
QString localName(const pugi::xml_node &node)
{
    const QString name = QString::fromUtf8(node.name());
    const qsizetype colon = name.indexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

/// Parses without a DOCTYPE: pugixml never loads external entities and expands only the five
/// predefined ones and character references, so nothing outside the archive is read.
bool parseXml(pugi::xml_document &doc, const QByteArray &bytes)
{
    const auto parsed = doc.load_buffer(bytes.constData(), size_t(bytes.size()),
                                        pugi::parse_default & ~pugi::parse_doctype, pugi::encoding_utf8);
    // True just for a complete parse: pugixml can leave a partial tree after an error, and that
    // one is not used.
    return bool(parsed);
}

// The element's presence switches the format on: <w:b/> without a value is bold, and <w:b
// w:val="0"/> is not.
bool wordToggleOn(const pugi::xml_node &toggle)
{
    if (!toggle)
        return false;
    const QString value = QString::fromUtf8(toggle.attribute("w:val").value()).toLower();
    return value != QStringLiteral("0") && value != QStringLiteral("false") && value != QStringLiteral("off");
}

// The search starts at the parent, so the node itself is not a match; with no such ancestor the
// result is a null node.
pugi::xml_node ancestorNamed(pugi::xml_node node, const QString &name)
{
    for (node = node.parent(); node; node = node.parent()) {
        if (localName(node) == name)
            return node;
    }
    return {};
}

// Looks at direct children alone. A null node has none, so lookups can be chained without a test
// between them.
pugi::xml_node childNamed(const pugi::xml_node &node, const QString &name)
{
    for (pugi::xml_node child : node.children()) {
        if (localName(child) == name)
            return child;
    }
    return {};
}

// Visits the document in reading order and passes text, tabs and breaks to the builder. Paragraphs
// are told apart by their p element, and the last one needs no closing because take hands it over
// open.
class WordWalker : public pugi::xml_tree_walker
{
public:
    bool for_each(pugi::xml_node &node) override
    {
        // Returning false would end the whole traversal, so a node that does not matter returns
        // true as well.
        if (node.type() != pugi::node_element)
            return true;
        const QString name = localName(node);
        if (name != u"t" && name != u"tab" && name != u"br" && name != u"cr" && name != u"p")
            return true;
        const pugi::xml_node paragraph = name == u"p" ? node : ancestorNamed(node, QStringLiteral("p"));
        // m_paragraph is null until the first paragraph, so no empty one is put in front. An empty
        // p is remembered too, and the next one then closes it as an empty paragraph.
        if (paragraph != m_paragraph) {
            if (m_paragraph)
                builder.endParagraph();
            m_paragraph = paragraph;
        }
        if (name == u"p")
            return true;
        if (name == u"br" || name == u"cr") {
            // The builder has no line break within a paragraph, so the text after a break starts a
            // new one. m_paragraph stays, as the p element is still the same.
            builder.endParagraph();
            return true;
        }
        // Emphasis is read from the run's own rPr; a run without one is plain, because the lookups
        // then give null nodes.
        const pugi::xml_node properties = childNamed(ancestorNamed(node, QStringLiteral("r")), QStringLiteral("rPr"));
        const bool bold = wordToggleOn(childNamed(properties, QStringLiteral("b")));
        const bool italic = wordToggleOn(childNamed(properties, QStringLiteral("i")));
        builder.append(name == u"tab" ? QStringLiteral("\t") : QString::fromUtf8(node.text().get()), bold, italic);
        return true;
    }
    ParagraphBuilder builder;

private:
    pugi::xml_node m_paragraph;
};

struct Emphasis
{
    bool bold = false;
    bool italic = false;
};

using OdfStyles = std::map<QString, std::pair<Emphasis, QString>>;   // name -> (own emphasis, parent)

// Copies names and emphasis into the map, so the XML document may go afterwards. A name already
// present is overwritten, which makes the order of calls matter.
void collectOdfStyles(const pugi::xml_node &root, OdfStyles &styles)
{
    for (pugi::xpath_node found : root.select_nodes("//*[local-name()='style']")) {
        const pugi::xml_node style = found.node();
        const QString name = QString::fromUtf8(style.attribute("style:name").value());
        if (name.isEmpty())
            continue;
        Emphasis emphasis;
        if (const pugi::xml_node text = childNamed(style, QStringLiteral("text-properties"))) {
            const QString weight = QString::fromUtf8(text.attribute("fo:font-weight").value());
            bool numeric = false;
            const int value = weight.toInt(&numeric);
            // The weight may be a word or a number: "bold" and "700" are bold, "normal" and "500"
            // are not.
            emphasis.bold = weight == u"bold" || (numeric && value >= 600);
            const QString slant = QString::fromUtf8(text.attribute("fo:font-style").value());
            emphasis.italic = slant == u"italic" || slant == u"oblique";
        }
        styles[name] = {emphasis, QString::fromUtf8(style.attribute("style:parent-style-name").value())};
    }
}

Emphasis odfEmphasis(const OdfStyles &styles, QString name)
{
    Emphasis result;
    // Parent chains are followed a few steps only, so a style that names itself ends.
    for (int step = 0; step < 8 && !name.isEmpty(); ++step) {
        // A name that no style has, as when a parent was not collected, ends the chain with what
        // was gathered so far.
        const auto it = styles.find(name);
        if (it == styles.end())
            break;
        result.bold = result.bold || it->second.first.bold;
        result.italic = result.italic || it->second.first.italic;
        name = it->second.second;
    }
    return result;
}

class OdfWalker : public pugi::xml_tree_walker
{
public:
    // The map is held by reference: it has to outlive the walker and be filled before the
    // traversal.
    explicit OdfWalker(const OdfStyles &styles) : m_styles(styles) {}

    bool for_each(pugi::xml_node &node) override
    {
        // Text in OpenDocument lies directly among spans and other elements, so the character
        // nodes themselves are read, not one kind of text element.
        const bool isText = node.type() == pugi::node_pcdata;
        const QString name = isText ? QString() : localName(node);
        if (!isText && name != u"s" && name != u"tab" && name != u"line-break" && name != u"p" && name != u"h")
            return true;
        for (pugi::xml_node up = node.parent(); up; up = up.parent()) {
            const QString upName = localName(up);
            if (upName == u"annotation" || upName == u"note")
                return true;   // comments and footnotes are not the document's text
        }
        pugi::xml_node paragraph = node;
        Emphasis emphasis;
        if (name != u"p" && name != u"h") {
            paragraph = {};
            // Climbs from the text to its paragraph and adds up the emphasis of each element
            // passed, the paragraph included: text in a bold span of an italic paragraph comes out
            // as "***text***".
            for (pugi::xml_node up = node.parent(); up; up = up.parent()) {
                const QString upName = localName(up);
                const Emphasis own = odfEmphasis(m_styles, QString::fromUtf8(up.attribute("text:style-name").value()));
                emphasis.bold = emphasis.bold || own.bold;
                emphasis.italic = emphasis.italic || own.italic;
                if (upName == u"p" || upName == u"h") {
                    paragraph = up;
                    break;
                }
            }
            if (!paragraph)
                return true;   // text outside any paragraph is layout, not content
        }
        if (paragraph != m_paragraph) {
            if (m_paragraph)
                builder.endParagraph();
            m_paragraph = paragraph;
        }
        if (name == u"p" || name == u"h")
            return true;
        if (name == u"line-break") {
            builder.endParagraph();
        } else if (name == u"tab") {
            builder.append(QStringLiteral("\t"), emphasis.bold, emphasis.italic);
        } else if (name == u"s") {
            // OpenDocument collapses repeated blanks, so a file stores them as an element with a
            // count: text:c="3" is three spaces, and no count means one. The bound keeps a huge
            // count from filling memory.
            const int count = qBound(1, node.attribute("text:c").as_int(1), 1000);
            builder.append(QString(count, u' '), emphasis.bold, emphasis.italic);
        } else {
            builder.append(QString::fromUtf8(node.value()), emphasis.bold, emphasis.italic);
        }
        return true;
    }
    ParagraphBuilder builder;

private:
    const OdfStyles &m_styles;
    pugi::xml_node m_paragraph;
};

} // namespace

Result fromDocx(const QByteArray &bytes, qint64 budget)
{
    const ZipEntryTable entries = ZipArchiveReader::readEntries(bytes, budget);
    if (entries.isEmpty())
        return failure(QObject::tr("The Word document is damaged: it is not a readable ZIP archive."));
    // A readable archive is not yet a Word document; without this entry there is no body to show.
    const auto body = entries.constFind(QStringLiteral("word/document.xml"));
    if (body == entries.constEnd())
        return failure(QObject::tr("The Word document has no readable text (it is damaged or too large)."));
    pugi::xml_document doc;
    if (!parseXml(doc, *body))
        return failure(QObject::tr("The Word document's text is damaged."));
    WordWalker walker;
    doc.traverse(walker);
    return {markdownFromParagraphs(walker.builder.take()), {}};
}

Result fromOdt(const QByteArray &bytes, qint64 budget)
{
    const ZipEntryTable entries = ZipArchiveReader::readEntries(bytes, budget);
    if (entries.isEmpty())
        return failure(QObject::tr("The OpenDocument file is damaged: it is not a readable ZIP archive."));
    const auto content = entries.constFind(QStringLiteral("content.xml"));
    if (content == entries.constEnd())
        return failure(QObject::tr("The OpenDocument file has no readable text (it is damaged or too large)."));
    pugi::xml_document doc;
    if (!parseXml(doc, *content))
        return failure(QObject::tr("The OpenDocument file's text is damaged."));
    OdfStyles styles;
    // Shared styles are optional: when styles.xml is absent or does not parse, the text is still
    // read, with the emphasis content.xml defines itself.
    const auto named = entries.constFind(QStringLiteral("styles.xml"));
    if (named != entries.constEnd()) {
        pugi::xml_document styleDoc;
        if (parseXml(styleDoc, *named))
            collectOdfStyles(styleDoc, styles);
    }
    collectOdfStyles(doc, styles);   // the document's own styles win over the shared ones
    OdfWalker walker(styles);
    // Starting at the body keeps style definitions and other parts of content.xml out of the text.
    // Without a body the result is empty text, not a failure.
    if (pugi::xml_node body = doc.select_node("//*[local-name()='body']").node())
        body.traverse(walker);
    return {markdownFromParagraphs(walker.builder.take()), {}};
}

// ---- HTML: Qt's reader, never loading a resource ----

namespace {

/// Images, style sheets and frames named by the page are never fetched, from disk or anywhere.
class ClosedTextDocument : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

Result fromHtml(const QByteArray &bytes)
{
    if (bytes.size() > maxHtmlBytes)
        return failure(QObject::tr("The HTML file is too large to read."));
    // The page's byte-order mark or charset declaration decides; a charset Qt cannot convert falls
    // back to UTF-8. Bytes that do not decode are not treated as a failure here, unlike in
    // render's plain text.
    const auto encoding = QStringConverter::encodingForHtml(bytes).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding);
    const QString html = decoder(bytes);
    ClosedTextDocument document;
    document.setHtml(html);
    ParagraphBuilder builder;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const bool bold = format.fontWeight() >= QFont::Bold;
            const bool italic = format.fontItalic();
            // Qt keeps a <br> as a line separator inside the fragment. "a<br>b" splits into two
            // parts with one paragraph end between them.
            const QStringList lines = fragment.text().split(QChar::LineSeparator);
            for (qsizetype n = 0; n < lines.size(); ++n) {
                if (n > 0)
                    builder.endParagraph();
                QString line = lines[n];
                // An image leaves a placeholder character in the text, which would show as a stray
                // symbol.
                line.replace(QChar::ObjectReplacementCharacter, QString());
                builder.append(line, bold, italic);
            }
        }
        // A block without text leaves an empty paragraph, which markdownFromParagraphs folds away.
        builder.endParagraph();
    }
    return {markdownFromParagraphs(builder.take()), {}};
}

Result render(const QByteArray &bytes, const QString &extension, qint64 budget)
{
    const QString lower = extension.toLower();
    // These files come back as written, with no Markdown made of them. The decoder is stateless,
    // so a character cut off at the end of the file counts as an error too.
    if (isEditableExtension(lower)) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = decoder(bytes);
        if (decoder.hasError())
            return failure(QObject::tr("The file is not UTF-8 text."));
        return {text, {}};
    }
    if (lower == u"rtf")
        return fromRtf(bytes);
    if (lower == u"docx")
        return fromDocx(bytes, budget);
    if (lower == u"odt")
        return fromOdt(bytes, budget);
    if (lower == u"html" || lower == u"htm")
        return fromHtml(bytes);
    // Reached by known formats that have no reader, such as "doc". An extension that hasRendition
    // does not know falls through to a Result with neither text nor message, which lets a caller
    // tell the two cases apart.
    if (hasRendition(lower))
        return failure(QObject::tr("Tolvex can't read the text of .%1 files.").arg(lower));
    return {};
}

} // namespace tolvex::MaterialTextRendition
