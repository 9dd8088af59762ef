// Whatever reads a script's headings besides the parse reads them as the parse does: a heading
// word before prose ("Int. affairs called twice.") is action in a script that writes its headings
// in capitals, and a heading in one that writes them in mixed case. The Fountain export forces
// such a line as the element the parse reads, and a Final Draft file's action comes in as action.
#include "core/fountain_parser.h"
#include "core/line_shapes/heading_case_evidence.h"
#include "document/fdx_importer.h"
#include "document/file_node.h"
#include "document/fountain_export_text.h"
#include "document/fountain_importer.h"
#include "document/scene_rekey.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

const QString inCapitals = u"INT. DINER - DAY\n\nShe pours.\n\n%1\n\nEXT. ROAD - NIGHT\n\nRain.\n"_qs;
const QString inMixedCase = u"Int. diner - day\n\nShe pours.\n\n%1\n\nExt. road - night\n\nRain.\n"_qs;

struct Row
{
    const char *name;
    const QString &script;   ///< the line goes in at "%1"
    const char *line;
    bool heading;
};

const Row rows[] = {
    {"a cost in a script in capitals", inCapitals, "Est. cost: forty dollars a head.", false},
    {"affairs in a script in capitals", inCapitals, "Int. affairs called twice.", false},
    {"a heading in capitals", inCapitals, "INT. KITCHEN - DAY", true},
    {"a heading in mixed case", inMixedCase, "Int. kitchen - day", true},
    {"affairs in a script in mixed case", inMixedCase, "Int. affairs called twice.", true},
    {"a cost in a script in mixed case", inMixedCase, "Est. cost: forty dollars a head.", true},
};

std::vector<FountainElementType> kinds(const QString &body)
{
    std::vector<FountainElementType> types;
    for (const FountainElement &element : FountainParser::parseBody(body).elements)
        types.push_back(element.type);
    return types;
}

ImportPayload readBack(const QByteArray &data)
{
    return FountainImporter::importFile(FileNode::file(data, QStringLiteral("Out.fountain")));
}

QByteArray fdxParagraph(const char *type, const QString &text)
{
    return "<Paragraph Type=\"" + QByteArray(type) + "\"><Text>" + text.toUtf8() + "</Text></Paragraph>";
}

} // namespace

// The reading every reader shares is the parse's; the scenes the records follow are the parse's.
TEST(HeadingCaseReaders, TheSharedReadingIsTheParses)
{
    for (const Row &row : rows) {
        const QString line = QString::fromUtf8(row.line);
        const QString body = row.script.arg(line);
        SCOPED_TRACE(row.name);
        const std::vector<FountainElementType> types = kinds(body);
        ASSERT_EQ(types.size(), 5U);
        EXPECT_EQ(types[2], row.heading ? FountainElementType::sceneHeading : FountainElementType::action);
        EXPECT_EQ(FountainParser::isSceneHeadingLine(line, HeadingCaseEvidence::ofText(body)), row.heading);
        EXPECT_EQ(SceneRekey::scenesOf(body).size(), row.heading ? 3U : 2U);
    }
}

// An opening line the export has to protect (indented, or one a reader would take for the title
// page) is forced as the element the parse reads: "!" for action, "." for a heading where the
// page would take it; the file reads back as the same script.
TEST(HeadingCaseReaders, TheExportForcesTheOpeningAsTheParseReadsIt)
{
    for (const Row &row : rows) {
        const QString line = QString::fromUtf8(row.line);
        SCOPED_TRACE(row.name);
        TolvexDocument document;
        // The line opens the body, indented; the rest of the script tells its headings' case.
        document.text = u"  "_qs + line + u"\n\n"_qs + row.script.arg(u"He waits."_qs);
        const std::optional<QByteArray> data = fountainExportData(document, true);
        ASSERT_TRUE(data.has_value());
        const QString written = QString::fromUtf8(*data);
        EXPECT_EQ(written, row.heading ? document.text : u'!' + document.text);
        EXPECT_EQ(kinds(readBack(*data).scriptBody), kinds(document.text)) << written.toStdString();

        // Under a title page, a line keyed as the page's entry would be.
        document.text = line + u"\n\n"_qs + row.script.arg(u"He waits."_qs);
        document.titlePage.title = QStringLiteral("Night Ferry");
        const std::optional<QByteArray> paged = fountainExportData(document, true);
        ASSERT_TRUE(paged.has_value());
        const ImportPayload back = readBack(*paged);
        EXPECT_EQ(back.titlePage, document.titlePage) << paged->toStdString();
        EXPECT_EQ(kinds(back.scriptBody), kinds(document.text)) << paged->toStdString();
    }
}

// Parse, export, parse: each line in the middle of a script reads back as the same element.
TEST(HeadingCaseReaders, AScriptReadsBackFromItsExportAsItReads)
{
    for (const Row &row : rows) {
        TolvexDocument document;
        document.text = row.script.arg(QString::fromUtf8(row.line));
        const std::optional<QByteArray> data = fountainExportData(document, false);
        ASSERT_TRUE(data.has_value()) << row.name;
        EXPECT_EQ(kinds(readBack(*data).scriptBody), kinds(document.text)) << row.name;
    }
}

// A Final Draft paragraph of action comes in as action, whatever heading its words would make:
// the importer writes the file's headings forced, which tells nothing of their case, so each
// such line is forced as the action it is.
TEST(HeadingCaseReaders, AFinalDraftActionComesInAsAction)
{
    for (const Row &row : rows) {
        const QString line = QString::fromUtf8(row.line);
        SCOPED_TRACE(row.name);
        // The script's headings as the file's own, in the script's case.
        const QStringList headings = row.script.split(u"\n\n"_qs).filter(u" - "_qs);
        ASSERT_EQ(headings.size(), 2);
        const QByteArray fdx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><FinalDraft DocumentType=\"Script\"><Content>"
                               + fdxParagraph("Scene Heading", headings[0]) + fdxParagraph("Action", u"She pours."_qs)
                               + fdxParagraph("Action", line) + fdxParagraph("Scene Heading", headings[1])
                               + fdxParagraph("Action", u"Rain."_qs) + "</Content></FinalDraft>";
        const ImportPayload imported = FDXImporter::importFile(FileNode::file(fdx, QStringLiteral("Diner.fdx")));
        using T = FountainElementType;
        const std::vector<FountainElementType> expected{T::sceneHeading, T::action, T::action, T::sceneHeading, T::action};
        EXPECT_EQ(kinds(imported.scriptBody), expected) << imported.scriptBody.toStdString();
        TolvexDocument document;
        document.text = imported.scriptBody;
        const std::optional<QByteArray> data = fountainExportData(document, true);
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ(kinds(readBack(*data).scriptBody), expected) << data->toStdString();
    }
}
