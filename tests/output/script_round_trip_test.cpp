// What we export reads back as the same script: every corpus script, once imported, is exported
// as Fountain, Highland and Final Draft and imported again, and must give the same title page
// and the same elements (for Final Draft, what the format can carry; see fdxReading).
#include "core/fountain_inline_formatter.h"
#include "core/fountain_parser.h"
#include "core/highland_exporter.h"
#include "core/printed_text.h"
#include "core/text.h"
#include "core/title_page_writer.h"
#include "document/document_limits.h"
#include "document/fdx_importer.h"
#include "document/file_limits.h"
#include "document/fountain_export_text.h"
#include "document/fountain_importer.h"
#include "document/highland_importer.h"
#include "output/fdx_exporter.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Test names carry the script's file name; the parameter prints as the same.
void PrintTo(const QString &path, std::ostream *out)
{
    *out << QFileInfo(path).fileName().toStdString();
}

namespace tolvex {
namespace {

using Type = FountainElementType;

/// A script as a document holds it: the title page and the body apart.
struct Script
{
    TitlePageInfo titlePage;
    QString body;
};

Script scriptOf(const ImportPayload &payload)
{
    return {payload.titlePage, payload.scriptBody};
}

TolvexDocument documentOf(const Script &script)
{
    TolvexDocument document;
    document.text = script.body;
    document.titlePage = script.titlePage;
    return document;
}

std::vector<FountainElement> elementsOf(const Script &script)
{
    return FountainParser::parseBody(script.body).elements;
}

/// One element as a line: kind, text and the fields a reader sees (not its id or source range,
/// which move when a line gets a marker).
QString describe(const FountainElement &e)
{
    QString line = rawValue(e.type) + u'|' + e.text;
    if (e.sceneNumber)
        line += QStringLiteral("|#") + *e.sceneNumber;
    if (e.level)
        line += QStringLiteral("|L%1").arg(*e.level);
    if (e.dual)
        line += QStringLiteral("|dual");
    return line;
}

std::string describeAll(const std::vector<FountainElement> &elements)
{
    QString out;
    for (const FountainElement &e : elements)
        out += describe(e) + u'\n';
    return out.toStdString();
}

std::string describePage(const TitlePageInfo &page)
{
    return QString::fromUtf8(QJsonDocument(page.toJson()).toJson()).toStdString();
}

// ---- The three round trips -----------------------------------------------------------------

Script viaFountain(const Script &script)
{
    const QByteArray bytes = fountainExportData(documentOf(script), true).value_or(QByteArray());
    return scriptOf(FountainImporter::importFile(FileNode::file(bytes, QStringLiteral("Script.fountain"))));
}

Script viaHighland(const Script &script)
{
    const QByteArray bytes = fountainExportData(documentOf(script), true).value_or(QByteArray());
    const std::optional<QByteArray> archive = HighlandExporter::exportText(bytes, QStringLiteral("Script"));
    if (!archive)
        return {};
    return scriptOf(HighlandImporter::importFile(FileNode::file(*archive, QStringLiteral("Script.highland"))));
}

Script viaFinalDraft(const Script &script)
{
    const QString fdx = FDXExporter::exportText(elementsOf(script), script.titlePage);
    return scriptOf(FDXImporter::importFile(FileNode::file(fdx.toUtf8(), QStringLiteral("Script.fdx"))));
}

// ---- What Final Draft carries ---------------------------------------------------------------

bool fdxWrites(Type type)
{
    switch (type) {
    case Type::sceneHeading:
    case Type::action:
    case Type::character:
    case Type::dialogue:
    case Type::parenthetical:
    case Type::transition:
    case Type::centered:
    case Type::lyrics: return true;
    default: return false;
    }
}

/// One letter for the looks Final Draft keeps: bold, italic and underline in any mix.
QChar styleCode(const InlineStyles &styles)
{
    const int code = (styles.bold ? 1 : 0) + (styles.italic ? 2 : 0) + (styles.underline ? 4 : 0);
    return code == 0 ? u'.' : QChar(u'A' + code);
}

/// An element as Final Draft keeps it. The format has no paragraph for sections, synopses,
/// boneyard, page breaks and notes (inline notes go too), no text style for strikethrough and
/// highlight, and writes emphasis as styles that come back as markers, so the text is compared
/// as its visible characters with their bold, italic or underline. Lines of a paragraph are
/// written as Fountain lines, which a reader trims at the paragraph's edges; cues are written in
/// capitals and parentheticals in their brackets. A paragraph that is empty after that (an empty
/// lyric, the spacer between stanzas, a line of spaces or tabs) comes back as no element; a
/// no-break space is text.
std::optional<QString> fdxReading(const FountainElement &e)
{
    if (!fdxWrites(e.type))
        return std::nullopt;
    QString text;
    QString styles;
    // A speech's sung lines are written as the page prints them, in italics without their mark.
    for (const InlineRun &run :
         FountainInlineFormatter::runs(FountainInlineFormatter::removeNotes(e.text), lineMarksOf(e.type))) {
        text += run.text;
        for (QChar c : run.text)
            styles += text::isSpaceOrTab(c) || c == u'\n' ? u' ' : styleCode(run.styles);
    }
    const auto isEdge = [](QChar c) { return text::isSpaceOrTab(c) || c == u'\n'; };
    qsizetype lead = 0;
    qsizetype end = text.size();
    while (lead < end && isEdge(text.at(lead)))
        ++lead;
    while (end > lead && isEdge(text.at(end - 1)))
        --end;
    text = text.mid(lead, end - lead);
    styles = styles.mid(lead, end - lead);
    if (text.isEmpty())
        return std::nullopt;
    if (e.type == Type::character)
        text = text::uppercased(text);
    if (e.type == Type::parenthetical) {
        if (!text.startsWith(u'('))
            text.prepend(u'(');
        if (!text.endsWith(u')'))
            text.append(u')');
        styles.clear();
    }
    if (e.type == Type::sceneHeading || e.type == Type::character || e.type == Type::transition)
        styles.clear();   // written as plain runs
    QString line = rawValue(e.type) + u'|' + text + u'|' + styles;
    if (e.sceneNumber && !text::trimmedView(*e.sceneNumber).isEmpty())
        line += QStringLiteral("|#") + *e.sceneNumber;
    if (e.dual)
        line += QStringLiteral("|dual");
    return line;
}

std::string fdxReadings(const std::vector<FountainElement> &elements)
{
    QString out;
    for (const FountainElement &e : elements) {
        if (const auto reading = fdxReading(e))
            out += *reading + u'\n';
    }
    return out.toStdString();
}

/// The title-page fields Final Draft is given, as plain text without surrounding blanks. The
/// writer gives it title, author, source, draft date, contact and copyright, the typed title-page
/// paragraphs the importer reads back; credit, notes, episode, revision and custom fields stay
/// in the document.
std::string fdxTitlePage(const TitlePageInfo &page)
{
    QString out;
    for (const QString *field : {&page.title, &page.author, &page.source, &page.draftDate, &page.contact, &page.copyright})
        out += FountainInlineFormatter::plainText(*field).trimmed() + u'|';
    return out.toStdString();
}

// ---- The corpus ----------------------------------------------------------------------------

QStringList corpusFiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral(TOLVEX_CORPUS_DIR), {QStringLiteral("*.fountain"), QStringLiteral("*.fdx")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

Script imported(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const FileNode node = FileNode::file(file.readAll(), QFileInfo(path).fileName());
    return scriptOf(path.endsWith(QStringLiteral(".fdx")) ? FDXImporter::importFile(node)
                                                          : FountainImporter::importFile(node));
}

class ScriptRoundTrip : public testing::TestWithParam<QString>
{
};

/// The first line where two descriptions part, with the line before it, so that a failure over
/// a long script says where it is.
std::string firstDifference(const std::string &expected, const std::string &actual)
{
    const QStringList want = QString::fromStdString(expected).split(u'\n');
    const QStringList got = QString::fromStdString(actual).split(u'\n');
    qsizetype i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i])
        ++i;
    if (i == want.size() && i == got.size())
        return {};
    const auto at = [](const QStringList &lines, qsizetype k) {
        return k >= 0 && k < lines.size() ? lines[k].toStdString() : std::string("(nothing)");
    };
    return "after [" + at(want, i - 1) + "]\n  expected [" + at(want, i) + "]\n  read back [" + at(got, i) + "]";
}

TEST_P(ScriptRoundTrip, FountainExportReadsBackAsTheSameScript)
{
    const Script original = imported(GetParam());
    // A new document's template holds a title page and one empty heading: nothing of a body, but
    // still a file that was read.
    ASSERT_FALSE(original.body.isEmpty() && describePage(original.titlePage).empty());
    const Script back = viaFountain(original);
    EXPECT_EQ(describePage(back.titlePage), describePage(original.titlePage));
    EXPECT_EQ(firstDifference(describeAll(elementsOf(original)), describeAll(elementsOf(back))), "");
}

TEST_P(ScriptRoundTrip, HighlandExportReadsBackAsTheSameScript)
{
    const Script original = imported(GetParam());
    const Script back = viaHighland(original);
    EXPECT_EQ(describePage(back.titlePage), describePage(original.titlePage));
    EXPECT_EQ(firstDifference(describeAll(elementsOf(original)), describeAll(elementsOf(back))), "");
}

TEST_P(ScriptRoundTrip, FinalDraftExportReadsBackAsTheSameScript)
{
    const Script original = imported(GetParam());
    const Script back = viaFinalDraft(original);
    EXPECT_EQ(fdxTitlePage(back.titlePage), fdxTitlePage(original.titlePage));
    EXPECT_EQ(firstDifference(fdxReadings(elementsOf(original)), fdxReadings(elementsOf(back))), "");
}

INSTANTIATE_TEST_SUITE_P(Corpus, ScriptRoundTrip, testing::ValuesIn(corpusFiles()),
                         [](const testing::TestParamInfo<QString> &info) {
                             QString name = QFileInfo(info.param).fileName();
                             for (QChar &c : name) {
                                 if (!c.isLetterOrNumber())
                                     c = u'_';
                             }
                             return name.toStdString();
                         });

// ---- Openings that look like a title page ---------------------------------------------------

TEST(ScriptRoundTrip, BodyOpeningLikeATitlePageReadsBackAsScript)
{
    const char *openings[] = {
        "SUPER: Los Angeles, 1992\n\nINT. HOUSE - DAY\n\nAnn waits.",
        "FADE IN:\n\nSUPER: Los Angeles, 1992\n\nINT. HOUSE - DAY",
        "CUT TO:\n\nINSERT: A LETTER\n\nEXT. YARD - DAY",
        "INSERT:\n    A letter, unsigned.\n\nEXT. YARD - DAY",
        "Title: not the title at all\nIt is action.",
        "INT HOUSE: KITCHEN - DAY\n\nAnn waits.",
        "Réalisateur: Zoé\n\nINT. MAISON - JOUR",
        "\n\nSUPER: After blank lines\n\nINT. HOUSE - DAY",
        "   An indented first line.\n\nINT. HOUSE - DAY",
        "  !Forced, and indented\n\nMore.",
        "  # Not a section when indented\n\nINT. HOUSE - DAY",
        // Controls: openings a reader already takes as script.
        "INT. HOUSE - DAY\n\nSUPER: Los Angeles, 1992",
        "  INT. HOUSE - DAY\n\nAnn waits.",
        "ANNA\nYes.\n\nBEN ^\nNo.",
    };
    TitlePageInfo titled;
    titled.title = QStringLiteral("Night Ferry");
    titled.notes = QStringLiteral("first\n\nsecond");
    titled.customFields = {{QStringLiteral("seed"), QString()}, {QStringLiteral("Réalisateur"), QStringLiteral("Zoé")}};
    for (const char *opening : openings) {
        for (const TitlePageInfo &page : {TitlePageInfo(), titled}) {
            const Script original{page, QString::fromUtf8(opening)};
            SCOPED_TRACE(std::string(opening) + (page.isEmpty() ? " (no title page)" : " (title page)"));
            const std::string expected = describeAll(elementsOf(original));
            for (const Script &back : {viaFountain(original), viaHighland(original)}) {
                EXPECT_EQ(describePage(back.titlePage), describePage(page));
                EXPECT_EQ(describeAll(elementsOf(back)), expected);
            }
            EXPECT_EQ(fdxReadings(elementsOf(viaFinalDraft(original))), fdxReadings(elementsOf(original)));
        }
    }
}

// ---- Lines of no-break spaces --------------------------------------------------------------

TEST(ScriptRoundTrip, LinesOfNoBreakSpacesReadBackWithTheirWidthAndUnderline)
{
    // A no-break space is a character the writer typed, not a blank: a line of them (a gap to
    // fill in, or underlined, a line to sign on) is text in every shape a script holds it.
    const QString gap(10, QChar(0x00A0));
    const struct
    {
        const char *name;
        QString body;
    } cases[] = {
        {"a paragraph of its own", QStringLiteral("Before.\n\n") + gap + QStringLiteral("\n\nAfter.")},
        {"a line inside an action", QStringLiteral("Sign here:\n") + gap + QStringLiteral("\nDone.")},
        {"a line inside a speech", QStringLiteral("BOB\nHello.\n") + gap + QStringLiteral("\nBye.")},
        {"a whole speech", QStringLiteral("ANN\n") + gap + QStringLiteral("\n\nAfter.")},
        {"underlined", QStringLiteral("Sign:\n\n_") + gap + QStringLiteral("_\n\nEnd.")},
        {"underlined in a speech", QStringLiteral("ANN\n_") + gap + QStringLiteral("_\n\nEnd.")},
        {"centred", QStringLiteral("Before.\n\n> ") + gap + QStringLiteral(" <\n\nAfter.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Script original{TitlePageInfo(), c.body};
        const std::vector<FountainElement> elements = elementsOf(original);
        ASSERT_TRUE(std::any_of(elements.begin(), elements.end(),
                                [&](const FountainElement &e) { return e.text.contains(gap); }));
        for (const Script &back : {viaFountain(original), viaHighland(original)})
            EXPECT_EQ(describeAll(elementsOf(back)), describeAll(elements));
        EXPECT_EQ(fdxReadings(elementsOf(viaFinalDraft(original))), fdxReadings(elements));
        EXPECT_NE(fdxReadings(elements).find(gap.toStdString()), std::string::npos);
    }
}

// ---- The largest script a document holds ---------------------------------------------------

/// A script whose title block, blank line and body take exactly `bytes` of UTF-8, as a document
/// package stores it and a Fountain export writes it: scenes of speeches and action in several
/// scripts (one, two and three bytes a character, so that its length in characters is far from
/// its size), and one paragraph of some twenty pages.
Script scriptOfSize(qint64 bytes)
{
    Script script;
    script.titlePage.title = QStringLiteral("Nachtfähre — 夜の船");
    script.titlePage.author = QStringLiteral("Zoë Ångström");
    const QString head = TitlePageSerializer::serialize(script.titlePage) + QStringLiteral("\n\n");
    const QString action = QStringLiteral("Die Fähre legt ab, Möwen über dem Kai — 船が岸を離れる、霧の中へ。 ").repeated(4);
    QString body = QStringLiteral("INT. FÄHRE - NACHT\n\n") + QString(60000, u'w') + QStringLiteral("\n\n");
    qint64 size = (head + body).toUtf8().size();
    const QString scene = QStringLiteral("INT. KAJÜTE %1 - NACHT\n\n") + action + QStringLiteral("\n\nMARA\n")
        + action + QStringLiteral("\n\n") + action + QStringLiteral("\n\n");
    const qint64 sceneSize = scene.toUtf8().size() + 8;
    for (int i = 1; size + sceneSize < bytes; ++i) {
        const QString next = scene.arg(i);
        body += next;
        size += next.toUtf8().size();
    }
    body += QString(qsizetype(bytes - size), u'x');
    script.body = body;
    return script;
}

TEST(ScriptRoundTrip, AScriptAsLargeAsADocumentHoldsReadsBackFromEveryExport)
{
    // Regression: an import took scripts of up to a quarter of what a document holds, and lines
    // of a twentieth, so the export of a long script, or of one long paragraph, was a file Tolvex
    // itself refused.
    const Script largest = scriptOfSize(FileLimits::maximumDocumentScriptSize);
    ASSERT_EQ(DocumentLimits::problem(documentOf(largest), QStringLiteral("Largest.qndl")), std::nullopt);
    ASSERT_EQ(fountainExportData(documentOf(largest), true)->size(), FileLimits::maximumDocumentScriptSize);
    ASSERT_LT(largest.body.size(), FileLimits::maximumDocumentScriptSize * 3 / 4);   // in characters

    for (const Script &back : {viaFountain(largest), viaHighland(largest)}) {
        EXPECT_EQ(describePage(back.titlePage), describePage(largest.titlePage));
        EXPECT_TRUE(back.body == largest.body) << back.body.size() << " characters read back of " << largest.body.size();
    }
    // Final Draft's reading writes Fountain of its own (the first heading forced with a "."): a
    // script a few bytes under the limit.
    const Script nearly = scriptOfSize(FileLimits::maximumDocumentScriptSize - 16);
    const std::vector<FountainElement> elements = elementsOf(nearly);
    EXPECT_EQ(firstDifference(fdxReadings(elements), fdxReadings(elementsOf(viaFinalDraft(nearly)))), "");

    // One byte more is more than a document holds, and every import says so.
    const Script past = scriptOfSize(FileLimits::maximumDocumentScriptSize + 1);
    EXPECT_NE(DocumentLimits::problem(documentOf(past), QStringLiteral("Past.qndl")), std::nullopt);
    const auto refusal = [](const std::function<Script()> &import) {
        try {
            (void)import();
        } catch (const FileLimitError &error) {
            return error.message();
        }
        return QStringLiteral("(imported)");
    };
    EXPECT_EQ(refusal([&] { return viaFountain(past); }),
              QStringLiteral("\u201cScript.fountain\u201d is 8,388,609 bytes, too large to be a screenplay. Tolvex imports "
                             "script files of up to 8 MB."));
    EXPECT_EQ(refusal([&] { return viaHighland(past); }),
              QStringLiteral("The screenplay inside \u201cScript.highland\u201d is 8,388,609 bytes. Tolvex imports scripts "
                             "of up to 8 MB."));
    EXPECT_TRUE(refusal([&] { return viaFinalDraft(past); }).startsWith(QStringLiteral("The screenplay in \u201cScript.fdx\u201d is ")));
}

// ---- Speakers in the shapes writers set them in ----------------------------------------------

/// What a reader of the printed page sees: each element that prints something, as its kind and
/// its words without notes (a note alone on its lines takes them with it) or the blanks at its
/// edges. An export without notes, and Final Draft, which has no notes, keep no more than this.
std::string visibleReading(const std::vector<FountainElement> &elements)
{
    QString out;
    for (const FountainElement &e : elements) {
        if (e.type == Type::note || e.type == Type::boneyard || e.type == Type::section || e.type == Type::synopsis)
            continue;
        QString words;
        for (const InlineRun &run : FountainInlineFormatter::runs(e.text))
            words += run.text;
        words = words.trimmed();
        if (words.isEmpty() && e.type != Type::character)
            continue;
        out += rawValue(e.type) + u'|' + words + u'\n';
    }
    return out.toStdString();
}

/// The script with its lines ended as `ending` says: "\n", "\r\n", "\r", or "mixed" (Windows and
/// old Mac ends by turns, as a file edited in two programs has them).
QString withLineEnds(QString script, const QString &ending)
{
    if (ending != u"mixed")
        return script.replace(u'\n', ending);
    QString mixed;
    const QStringList lines = script.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
        mixed += lines[i] + (i + 1 == lines.size() ? QString() : i % 2 ? QStringLiteral("\r") : QStringLiteral("\r\n"));
    return mixed;
}

TEST(ScriptRoundTrip, SpeakersInEveryShapeReadBackFromEveryExport)
{
    // Speakers set off by a colon or a dash, with and without extensions and notes, under notes
    // of several lines, and names without letter case: every export reads back with the same
    // speeches, whatever the script's line ends and whether it has a title page.
    const QString script = QStringLiteral(
        "INT. NEWSROOM - NIGHT\n\n"
        "REPORTER:\nAre you there?\n\n"
        "PRIYA -\nI am here, you know.\n\n"
        "REPORTER: (V.O.)\nCan you hear me?\n\n"
        "PRIYA - (O.S.):\nYes, I can hear you!\n\n"
        "[[punch this\nup later]]\nREPORTER\nGood. We go live.\n\n"
        "[[\u30E1\u30E2\n\u3067\u3059]]\n\u30B8\u30E7\u30F3\uFF08\u58F0\uFF09\n\u306F\u3044\u3002\n\n"
        "SUPER: (ITALICS)\nThree days later.\n\n"
        "EXT. ROOF - DAY\n\n"
        "PRIYA - [[check]]\nDone.\n\n"
        "REPORTER: [[cut?]]\nBye!\n\n"
        "[[punch\n  \nthis up]]\nPRIYA\nAgain.\n  \n[[louder]]\nAnd again.\n\n"
        "/* cut\nthis */\nREPORTER: ^\nFine!\n");
    TitlePageInfo titled;
    titled.title = QStringLiteral("Night Desk");
    for (const QString ending : {u"\n"_qs, u"\r\n"_qs, u"\r"_qs, u"mixed"_qs}) {
        for (const TitlePageInfo &page : {TitlePageInfo(), titled}) {
            const Script original{page, withLineEnds(script, ending)};
            SCOPED_TRACE(QString(ending).replace(u'\r', u"CR"_qs).replace(u'\n', u"LF"_qs).toStdString()
                         + (page.isEmpty() ? " without a title page" : " with a title page"));
            const std::vector<FountainElement> elements = elementsOf(original);
            // The script holds what it is meant to: ten speeches, no more.
            ASSERT_EQ(std::count_if(elements.begin(), elements.end(),
                                    [](const FountainElement &e) { return e.type == Type::character; }),
                      10)
                << describeAll(elements);
            const std::string reading = describeAll(elements);
            EXPECT_EQ(firstDifference(reading, describeAll(elementsOf(viaFountain(original)))), "") << "Fountain";
            EXPECT_EQ(firstDifference(reading, describeAll(elementsOf(viaHighland(original)))), "") << "Highland";
            const std::string visible = visibleReading(elements);
            EXPECT_EQ(firstDifference(visible, visibleReading(elementsOf(viaFinalDraft(original)))), "") << "Final Draft";
            const QByteArray withoutNotes = fountainExportData(documentOf(original), false).value_or(QByteArray());
            const Script back = scriptOf(FountainImporter::importFile(FileNode::file(withoutNotes, u"Script.fountain"_qs)));
            EXPECT_EQ(firstDifference(visible, visibleReading(elementsOf(back))), "") << "Fountain without notes";
        }
    }
}

TEST(ScriptRoundTrip, SungLinesReadBackFromFinalDraftAsSung)
{
    // Final Draft shows a sung line in italics; read back, it is sung again, while words the
    // writer set in italics stay emphasis. A sung line's own italics carry no markers back.
    struct Case
    {
        const char *name;
        QString script;
        QString expected;   ///< the script read back; empty when it is the script itself
    };
    const Case cases[] = {
        {"a sung line under a spoken one", u"INT. BAR - NIGHT\n\nBOB\nWell.\n~La la la"_qs, {}},
        {"a sung line right under the cue", u"INT. BAR - NIGHT\n\nBOB\n~La la la\nThere."_qs, {}},
        {"two sung lines", u"INT. BAR - NIGHT\n\nBOB\n~One\n~Two"_qs, {}},
        {"emphasis inside a sung line", u"INT. BAR - NIGHT\n\nBOB\n~La **LA** _la_"_qs, {}},
        {"italics inside a sung line print as the line does", u"INT. BAR - NIGHT\n\nBOB\n~La *la*"_qs,
         u"INT. BAR - NIGHT\n\nBOB\n~La la"_qs},
        {"a note on a sung line", u"INT. BAR - NIGHT\n\nBOB\n~La [[key?]] la\nWell."_qs,
         u"INT. BAR - NIGHT\n\nBOB\n~La  la\nWell."_qs},
        {"sung lines beside another speech", u"INT. BAR - NIGHT\n\nBOB\n~La\n\nANN ^\nWell.\n~Lo"_qs, {}},
        {"italic dialogue stays emphasis", u"INT. BAR - NIGHT\n\nBOB\n*La la la*\nWell, *la*."_qs, {}},
        {"a mark inside a line is text", u"INT. BAR - NIGHT\n\nBOB\nWell ~la."_qs, {}},
        {"sung lines in an action", u"INT. BAR - NIGHT\n\n(all sing:)\n~Join hands\n~and *hearts*\nThey stop."_qs,
         u"INT. BAR - NIGHT\n\n(all sing:)\n~Join hands\n~and hearts\nThey stop."_qs},
        {"a mark alone in an action", u"INT. BAR - NIGHT\n\n\"A quote.\"\n~"_qs, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Script back = viaFinalDraft(Script{TitlePageInfo(), c.script});
        const Script expected{TitlePageInfo(), c.expected.isEmpty() ? c.script : c.expected};
        EXPECT_EQ(describeAll(elementsOf(back)), describeAll(elementsOf(expected)));
    }
}

} // namespace
} // namespace tolvex
