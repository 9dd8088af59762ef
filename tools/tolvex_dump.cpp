// tolvex-dump: prints as JSON what the engines make of a script file (its parse, the class of
// each line, its pages, its breakdown), so a script can be inspected and compared from the command
// line. A file is read as the application imports it, by its type: Fountain, Final Draft or
// Highland. The export commands write the file the application's File menu would make of it, so
// that what a script prints can be checked against what it says (tools/print_check.py); so do the
// reports a script's names and headings go out in as Markdown or as a Word document.
#include "casting/cast_breakdown_row_builder.h"
#include "casting/cast_exporter.h"
#include "casting/cast_grid_docx_exporter.h"
#include "core/fountain_element.h"
#include "core/fountain_line_classifier.h"
#include "core/fountain_parser.h"
#include "core/json_coding.h"
#include "core/page_geometry.h"
#include "core/pagination_engine.h"
#include "core/printed_text.h"
#include "core/runtime_estimator.h"
#include "core/structure_analyzer.h"
#include "core/title_page_hidden_text.h"
#include "document/content_type.h"
#include "document/fdx_importer.h"
#include "document/file_limits.h"
#include "document/file_node.h"
#include "document/fountain_importer.h"
#include "document/fountain_export_text.h"
#include "document/highland_importer.h"
#include "document/tolvex_document.h"
#include "output/document_export_data.h"
#include "output/pdf_exporter.h"
#include "production/breakdown_category.h"
#include "production/breakdown_engine.h"
#include "production/page_eighths.h"
#include "production/scene_breakdown_exporter.h"
#include "production/scene_breakdown_report.h"
#include "production/scene_key.h"

#include <QJsonDocument>

#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <vector>

using namespace tolvex;

namespace {

constexpr const char *kUsage =
    "usage: tolvex-dump parse|printed|classify|paginate|breakdown FILE\n"
    "       tolvex-dump export-pdf|export-pdf-notes|export-fdx|export-fountain|export-fountain-notes|export-highland FILE\n"
    "       tolvex-dump export-cast-markdown|export-cast-docx|export-breakdown-markdown FILE\n";

/// The script as an import would take it in: the title page apart and the body as the editor
/// holds it.
struct Script
{
    TitlePageInfo titlePage;
    QString body;
};

Script readScript(const QString &path)
{
    // A link named on the command line is read through, as any command-line tool would.
    const QFileInfo info(path);
    const QString target = info.exists() ? info.canonicalFilePath() : path;
    // Sizes first, as the application checks them: a file it refuses is not read here either.
    const FileNode node = FileLimits::readScriptFile(target);
    const ContentType type = ContentType::forPath(target);
    const ImportPayload payload = type == ContentType::fdx()        ? FDXImporter::importFile(node)
                                  : type == ContentType::highland() ? HighlandImporter::importFile(node)
                                                                    : FountainImporter::importFile(node);
    return {payload.titlePage, payload.scriptBody};
}

QJsonObject titlePageJson(const TitlePageInfo &page)
{
    QJsonObject out;
    const QJsonObject all = page.toJson();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it.value().isString() && !it.value().toString().isEmpty())
            out.insert(it.key(), it.value());
    }
    QJsonArray custom;
    for (const TitlePageField &field : page.customFields)
        custom.append(QJsonArray{field.key, field.value});
    if (!custom.isEmpty())
        out.insert(QStringLiteral("customFields"), custom);
    return out;
}

QJsonArray elementsJson(const std::vector<FountainElement> &elements);

QJsonObject elementJson(const FountainElement &element)
{
    QJsonObject out{{QStringLiteral("type"), rawValue(element.type)}, {QStringLiteral("text"), element.text}};
    if (element.sceneNumber)
        out.insert(QStringLiteral("sceneNumber"), *element.sceneNumber);
    if (element.level)
        out.insert(QStringLiteral("level"), *element.level);
    if (element.dual)
        out.insert(QStringLiteral("dual"), true);
    if (element.left)
        out.insert(QStringLiteral("left"), elementsJson(*element.left));
    if (element.right)
        out.insert(QStringLiteral("right"), elementsJson(*element.right));
    return out;
}

QJsonArray elementsJson(const std::vector<FountainElement> &elements)
{
    QJsonArray out;
    for (const FountainElement &element : elements)
        out.append(elementJson(element));
    return out;
}

/// The parse the window works with: the body's elements under the imported title page.
ParsedFountain parsed(const Script &script)
{
    ParsedFountain result = FountainParser::parseBody(script.body);
    result.titlePage = script.titlePage;
    return result;
}

QByteArray dumpParse(const Script &script)
{
    const ParsedFountain parse = parsed(script);
    return json::encode(QJsonObject{{QStringLiteral("titlePage"), titlePageJson(parse.titlePage)},
                                    {QStringLiteral("elements"), elementsJson(parse.elements)}});
}

/// Each element of the parse with the text a page prints of it: capitals where its kind is set
/// in capitals, notes and the markers of matched emphasis pairs removed.
QByteArray dumpPrinted(const Script &script)
{
    const ParsedFountain parse = parsed(script);
    QJsonArray out;
    for (const FountainElement &element : parse.elements) {
        QJsonObject item = elementJson(element);
        item.insert(QStringLiteral("printed"), PrintedText::of(element.type, element.text).text);
        out.append(item);
    }
    // The title page's words as its fields carry them: hidden text and markup left out, each
    // custom field after its key. A sheet sets the title in capitals.
    const TitlePageInfo &page = parse.titlePage;
    QJsonObject title;
    if (!page.isEmpty()) {
        title.insert(QStringLiteral("title"), TitlePageHiddenText::plainText(page.title));
        const std::pair<const char *, const QString *> named[] = {
            {"credit", &page.credit},       {"author", &page.author},     {"source", &page.source},
            {"episode", &page.episode},     {"contact", &page.contact},   {"draftDate", &page.draftDate},
            {"revision", &page.revision},   {"copyright", &page.copyright}, {"notes", &page.notes}};
        for (const auto &[key, value] : named)
            title.insert(QLatin1String(key), TitlePageHiddenText::plainText(*value));
        QJsonArray custom;
        for (const TitlePageField &field : page.customFields)
            custom.append(field.key + QStringLiteral(": ") + TitlePageHiddenText::plainText(field.value));
        title.insert(QStringLiteral("customFields"), custom);
    }
    return json::encode(QJsonObject{{QStringLiteral("titlePage"), titlePageJson(parse.titlePage)},
                                    {QStringLiteral("titlePrinted"), title},
                                    {QStringLiteral("elements"), out}});
}

QByteArray dumpClassify(const Script &script)
{
    QJsonArray out;
    for (const LineType type : FountainLineClassifier::classifyBody(script.body))
        out.append(rawValue(type));
    return json::encode(out);
}

QByteArray dumpPaginate(const Script &script)
{
    const ParsedFountain parse = parsed(script);
    const std::vector<PaginatedPage> pages =
        PaginationEngine::paginate(parse.elements, parse.titlePage, PageGeometry::standard(), false);
    const int bodyPages = PaginationEngine::bodyPageCount(pages);

    QJsonArray pagesJson;
    std::vector<StructureAnalyzer::SceneAnchor> anchors;
    int bodyPage = 0;
    for (const PaginatedPage &page : pages) {
        if (page.titlePage) {
            pagesJson.append(QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("titlePage")}}});
            continue;
        }
        ++bodyPage;
        QJsonArray items;
        for (const PaginatedItem &item : page.items) {
            QJsonObject itemJson = elementJson(item.element);
            if (item.sceneIndex)
                itemJson.insert(QStringLiteral("sceneIndex"), *item.sceneIndex);
            items.append(itemJson);
            // Scenes are anchored on the body page their heading stands on, as the script
            // report hands them to the structure view.
            if (item.element.type == FountainElementType::sceneHeading)
                anchors.push_back({item.element.sceneNumber.value_or(QString()), item.element.text, bodyPage});
        }
        pagesJson.append(items);
    }
    return json::encode(QJsonObject{
        {QStringLiteral("pages"), pagesJson},
        {QStringLiteral("bodyPages"), bodyPages},
        {QStringLiteral("runtimeBand"), RuntimeEstimator::band(parse.elements, bodyPages)},
        {QStringLiteral("structure"), StructureAnalyzer::analyze(anchors, bodyPages).toJson()},
    });
}

/// JSON text whose object members keep the order they are written in (QJsonObject sorts its
/// keys), so the breakdown's categories read in the order of the department table.
class OrderedJson
{
public:
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    void key(const QString &name)
    {
        separate();
        m_out += quoted(name) + ": ";
        m_afterKey = true;
    }
    /// A scalar, or an array or object written on one line.
    void value(const QJsonValue &value)
    {
        separate();
        QJsonArray wrapper{value};
        const QByteArray compact = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
        m_out += compact.mid(1, compact.size() - 2);
    }
    [[nodiscard]] QByteArray text() const { return m_out + '\n'; }

private:
    static QByteArray quoted(const QString &text)
    {
        const QByteArray compact = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return compact.mid(1, compact.size() - 2);
    }
    void separate()
    {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (m_first.empty())
            return;
        if (!m_first.back())
            m_out += ',';
        m_first.back() = false;
        m_out += '\n' + QByteArray(qsizetype(m_first.size()) * 4, ' ');
    }
    void open(char bracket)
    {
        separate();
        m_out += bracket;
        m_first.push_back(true);
    }
    void close(char bracket)
    {
        const bool empty = m_first.back();
        m_first.pop_back();
        if (!empty)
            m_out += '\n' + QByteArray(qsizetype(m_first.size()) * 4, ' ');
        m_out += bracket;
    }

    QByteArray m_out;
    std::vector<bool> m_first;   ///< per open bracket: nothing written in it yet
    bool m_afterKey = false;
};

/// One entry per scene: the engine's breakdown (no overrides: the file holds none), the scene's
/// key and its length measured from its own heading, so repeated headings are told apart.
QByteArray dumpBreakdown(const Script &script)
{
    const ParsedFountain parse = parsed(script);
    const std::vector<SceneBreakdown> scenes = BreakdownEngine::build(parse);
    const QList<SceneKey> keys = SceneKey::keysForScenes(scenes);
    const PageEighthsCalculator eighths(parse);

    OrderedJson out;
    out.beginObject();
    out.key(QStringLiteral("scenes"));
    out.beginArray();
    for (size_t i = 0; i < scenes.size(); ++i) {
        const SceneBreakdown &scene = scenes[i];
        out.beginObject();
        out.key(QStringLiteral("heading"));
        out.value(scene.heading);
        out.key(QStringLiteral("intExt"));
        out.value(scene.intExt);
        out.key(QStringLiteral("timeOfDay"));
        out.value(scene.timeOfDay);
        out.key(QStringLiteral("location"));
        out.value(scene.location);
        out.key(QStringLiteral("cast"));
        out.value(QJsonArray::fromStringList(scene.cast));
        out.key(QStringLiteral("elements"));
        out.beginObject();
        for (const BreakdownCategory &category : BreakdownCategory::all()) {
            if (category.id == u"cast")
                continue;
            out.key(category.id);
            out.value(QJsonArray::fromStringList(scene.elements.value(category.id)));
        }
        out.endObject();
        out.key(QStringLiteral("key"));
        out.value(keys[qsizetype(i)].toJson());
        // Keys come from this very parse, so every one names a heading; 1 is the length of a
        // scene that cannot be found.
        const int length = eighths.eighthsFor(keys[qsizetype(i)]).value_or(1);
        out.key(QStringLiteral("eighths"));
        out.value(length);
        out.key(QStringLiteral("eighthsText"));
        out.value(PageEighthsCalculator::displayString(length));
        out.endObject();
    }
    out.endArray();
    out.endObject();
    return out.text();
}

/// The document the window holds once the file is imported.
TolvexDocument documentOf(const Script &script)
{
    TolvexDocument document;
    document.text = script.body;
    document.titlePage = script.titlePage;
    return document;
}

/// The screenplay PDF of the whole script with its title page, as the export sheet makes it by
/// default; `notes` puts the notes on the pages, as its "include notes" choice does.
QByteArray exportPdf(const Script &script, bool notes)
{
    const ParsedFountain parse = parsed(script);
    const std::vector<PaginatedPage> pages =
        PaginationEngine::paginate(parse.elements, parse.titlePage, PageGeometry::standard(), notes);
    const auto bytes = PDFExporter::pdfBytes(pages, PageGeometry::standard(), TitlePageLayout::standard(),
                                             HeaderFooterStyle::standard(), std::nullopt, std::nullopt, {});
    if (!bytes)
        throw std::runtime_error("the PDF could not be drawn");
    return *bytes;
}

QByteArray exportPdfWithoutNotes(const Script &script)
{
    return exportPdf(script, false);
}

QByteArray exportPdfWithNotes(const Script &script)
{
    return exportPdf(script, true);
}

QByteArray exportFdx(const Script &script)
{
    return fdxExportData(documentOf(script));
}

QByteArray exportFountainWithoutNotes(const Script &script)
{
    return fountainExportData(documentOf(script), false).value_or(QByteArray());
}

QByteArray exportFountainWithNotes(const Script &script)
{
    return fountainExportData(documentOf(script), true).value_or(QByteArray());
}

QByteArray exportHighland(const Script &script)
{
    const auto bytes = highlandExportData(documentOf(script), QStringLiteral("Script"));
    if (!bytes)
        throw std::runtime_error("the Highland archive could not be built");
    return *bytes;
}

/// The speaking parts as the window lists them (most cues first, then script order), each with
/// the scenes whose cast names it and an empty profile: the rows of the Standard cast list.
std::vector<CastBreakdownRow> castRows(const ParsedFountain &parse)
{
    std::vector<std::pair<QString, qint64>> characters;
    QHash<QString, size_t> position;
    for (const FountainElement &element : parse.elements) {
        if (element.type != FountainElementType::character)
            continue;
        const QString name = BreakdownEngine::castName(element.text);
        if (const auto found = position.constFind(name); found != position.cend()) {
            ++characters[*found].second;
            continue;
        }
        position.insert(name, characters.size());
        characters.emplace_back(name, 1);
    }
    std::stable_sort(characters.begin(), characters.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    CharacterSceneIndex index;
    const std::vector<SceneBreakdown> scenes = BreakdownEngine::build(parse);
    for (size_t i = 0; i < scenes.size(); ++i) {
        for (const QString &name : scenes[i].cast)
            index[name].push_back({qsizetype(i), scenes[i].sceneNumber, scenes[i].heading});
    }
    CastProfiles profiles;
    for (const auto &[name, count] : characters)
        profiles.insert(name, CastProfile{});
    return CastBreakdownRowBuilder::rows(characters, profiles, index, parse);
}

/// The cast list's Markdown as the Standard preset writes it.
QByteArray exportCastMarkdown(const Script &script)
{
    const ParsedFountain parse = parsed(script);
    return CastExporter::markdown(castRows(parse), parse.titlePage, CastingBreakdownVariant::castAsMarkdown).toUtf8();
}

/// The cast list as a Word document in the Standard columns, under the title exports are named by.
QByteArray exportCastDocx(const Script &script)
{
    const ParsedFountain parse = parsed(script);
    const CastReportTable table = CastExporter::table(castRows(parse), CastReportSpec::standard());
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cast.docx"));
    if (!folder.isValid()
        || !CastGridDocxExporter::exportDocx(table.headers, table.rows, table.flexColumnIndex, table.boldsFirstColumn,
                                             exportTitle(documentOf(script)), std::nullopt, path))
        throw std::runtime_error("the Word document could not be written");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the Word document could not be read back");
    return file.readAll();
}

/// The scene breakdown sheet: each scene's heading, length, cast and elements.
QByteArray exportBreakdownMarkdown(const Script &script)
{
    const ParsedFountain parse = parsed(script);
    const SceneBreakdownReport report = SceneBreakdownReportBuilder::build(BreakdownEngine::build(parse), parse);
    return SceneBreakdownExporter::breakdownSheetMarkdown(report, parse.titlePage).toUtf8();
}

void printError(const QString &message)
{
    std::fprintf(stderr, "tolvex-dump: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char **argv)
{
    // Lines are counted as the pages draw them, which takes the fonts of a graphical
    // application; the offscreen platform gives them without a display. What the platform says
    // on the way (a missing runtime folder) is not the tool's output and stays off stderr.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QString &command = arguments[1];
    QByteArray (*dump)(const Script &) = nullptr;
    if (command == u"parse")
        dump = dumpParse;
    else if (command == u"printed")
        dump = dumpPrinted;
    else if (command == u"classify")
        dump = dumpClassify;
    else if (command == u"paginate")
        dump = dumpPaginate;
    else if (command == u"breakdown")
        dump = dumpBreakdown;
    else if (command == u"export-pdf")
        dump = exportPdfWithoutNotes;
    else if (command == u"export-pdf-notes")
        dump = exportPdfWithNotes;
    else if (command == u"export-fdx")
        dump = exportFdx;
    else if (command == u"export-fountain")
        dump = exportFountainWithoutNotes;
    else if (command == u"export-fountain-notes")
        dump = exportFountainWithNotes;
    else if (command == u"export-highland")
        dump = exportHighland;
    else if (command == u"export-cast-markdown")
        dump = exportCastMarkdown;
    else if (command == u"export-cast-docx")
        dump = exportCastDocx;
    else if (command == u"export-breakdown-markdown")
        dump = exportBreakdownMarkdown;
    if (!dump) {
        printError(QStringLiteral("unknown command \"%1\"").arg(command));
        std::fputs(kUsage, stderr);
        return 2;
    }

    const QString &path = arguments[2];
    QByteArray output;
    try {
        output = dump(readScript(path));
    } catch (const ImportError &error) {
        printError(path + QStringLiteral(": ") + error.message());
        return 1;
    } catch (const FileError &error) {
        printError(error.message());
        return 1;
    } catch (const std::exception &error) {
        printError(path + QStringLiteral(": ") + QString::fromLocal8Bit(error.what()));
        return 1;
    }
    if (std::fwrite(output.constData(), 1, size_t(output.size()), stdout) != size_t(output.size())
        || std::fflush(stdout) != 0) {
        printError(QStringLiteral("could not write the output"));
        return 1;
    }
    return 0;
}
