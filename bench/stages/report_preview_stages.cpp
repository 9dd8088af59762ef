// A report asked for in a window on the largest document the limits let in, the most lines and the
// most review notes: the longest the window's thread goes without turning to its events from the
// command to the preview showing its pages, what the writer's next key or click waits for at
// worst. `report-preview-largest-cast-stall` is the cast list PDF of every speaking part of a
// script with the most of them, as sections (`…-cast-grid-stall` as a grid);
// `…-background-stall` the background breakdown PDF and `…-music-stall` the music cues report of
// registers holding every background and every cue the detectors find in the script and one of
// each entered for every tenth scene;
// `…-locations-stall` the location list of the Reports menu, written from the window's caches.
#include "bench_stage.h"
#include "import_fixture.h"
#include "largest_documents.h"
#include "settled.h"
#include "shown_window.h"
#include "stall_timing.h"

#include "app/cast/cast_list_export_actions.h"
#include "app/document/document.h"
#include "app/kit/menu_commands.h"
#include "app/registers/music_cues_entry_sheet.h"
#include "app/registers/register_actions.h"
#include "app/sheets/report_presenter.h"
#include "app/window/document_window.h"
#include "casting/cast_report_spec.h"
#include "core/fountain_parser.h"
#include "document/script_counts.h"
#include "production/background_detector.h"
#include "production/music_cue_detector.h"

#include <cstdio>
#include <memory>

namespace {

using namespace tolvex;
using bench::pauseFor;

/// Says every failure, and counts it: a preview that never shows ends the wait too.
class PreviewPrompts : public bench::SilentPrompts
{
public:
    int failures = 0;

    void showError(const QString &message, const QString &details) override
    {
        ++failures;
        std::fprintf(stderr, "report preview: %s %s\n", qPrintable(message), qPrintable(details));
    }
};

/// A name of capitals for `index`: "AB", "AC"… as a cue reads it, with no digits.
QString speakerName(int index)
{
    QString letters;
    for (int n = index + 26; n > 0; n /= 26)
        letters.prepend(QChar(u'A' + n % 26));
    return QStringLiteral("PLAYER ") + letters;
}

/// The most lines a script may hold, in scenes of two speeches each, the speakers taken in turn
/// from the most speaking parts a script may have: every one of them is a row of the cast list.
QString mostSpeakersScript()
{
    const int speakers = int(FileLimits::maximumDocumentCounts.characters);
    QStringList lines;
    lines.reserve(bench::largestLines);
    for (int scene = 0; lines.size() + 10 <= bench::largestLines; ++scene) {
        lines << QStringLiteral("INT. ROOM %1 - DAY").arg(scene) << QString()
              << QStringLiteral("A lamp flickers over the table.") << QString()
              << speakerName((2 * scene) % speakers) << QStringLiteral("Is anybody there?") << QString()
              << speakerName((2 * scene + 1) % speakers) << QStringLiteral("Only us, and the rain.") << QString();
    }
    return lines.join(u'\n');
}

/// The document saved as a package, open in a window at a laptop's size, its caches derived.
struct PreviewWindow
{
    QTemporaryDir folder;
    PreviewPrompts prompts;
    DocumentController controller{prompts};
    Document *document = nullptr;
    std::unique_ptr<DocumentWindow> window;

    explicit PreviewWindow(TolvexDocument value)
    {
        const QString package = folder.filePath(QStringLiteral("Reports.qndl"));
        controller.recoveryStore().setFolder(folder.filePath(QStringLiteral("Recovery")));
        value.save(package);
        document = controller.openDocument(package);
        if (!document)
            qFatal("report preview: the package does not open");
        window = std::make_unique<DocumentWindow>(document, &controller);
        bench::showSettled(*window);
        bench::settle();
        while (window->hasPendingRebuild() || window->isRebuildingElsewhere())
            pauseFor(20);
    }
    ~PreviewWindow()
    {
        window.reset();
        controller.closeDocument(document);
    }

    template <typename Group>
    Group &group()
    {
        for (WindowActionGroup *each : window->actionGroups()) {
            if (auto *found = qobject_cast<Group *>(each))
                return *found;
        }
        qFatal("report preview: the window has no such action group");
    }

    /// `ask`, then the wait for the preview's pages; the longest stall of the window's thread
    /// meanwhile.
    double timePreview(const std::function<void()> &ask)
    {
        ReportPresenter &presenter = ReportPresenter::of(window.get());
        presenter.dismissReportPreview();
        bench::settle();
        const int failed = prompts.failures;
        // Drawn once its file is there; a preview that cannot show its pages then ends the stage
        // rather than the wait.
        const auto drawn = [&] { return presenter.reportPreview() && !presenter.reportPreview()->pdfPath.isEmpty(); };
        const double stall = bench::timeStalls([&] {
                                 ask();
                                 while (!drawn() && prompts.failures == failed)
                                     pauseFor(5);
                             }).longestStall;
        if (prompts.failures != failed)
            qFatal("report preview: the preview failed");
        if (!presenter.reportSheet() || presenter.reportSheet()->pageCount() == 0)
            qFatal("report preview: the preview shows no pages (is the PDF module beside the program?)");
        presenter.dismissReportPreview();
        bench::settle();
        return stall;
    }
};

/// The largest document with its registers holding everything the detectors find in its script,
/// and a cue and a group of extras entered for every tenth scene besides.
TolvexDocument withFullRegisters(const QString &script)
{
    TolvexDocument value = bench::largestDocument(script);
    const ParsedFountain parsed = FountainParser::parse(value.text);
    for (const BackgroundCandidate &candidate : BackgroundDetector::detect(parsed))
        value.background.buckets << BackgroundBucket::fromCandidate(candidate);
    for (const MusicCueCandidate &candidate : MusicCueDetector::detect(parsed))
        value.musicCues.cues << MusicCue::fromCandidate(candidate);
    int scene = 0;
    for (const FountainElement &element : parsed.elements) {
        if (element.type != FountainElementType::sceneHeading)
            continue;
        // A scene in ten, as a feature that scores its montages and crowd scenes; a cue in every
        // scene makes a report that takes minutes to lay out wherever it is drawn.
        if (scene++ % 10 != 0)
            continue;
        const QString ref = QString::number(scene);
        MusicCue cue;
        cue.title = QStringLiteral("Night Train %1").arg(ref);
        cue.artist = QStringLiteral("The Signalmen");
        cue.clearanceStatus = QStringLiteral("Pending");
        cue.notes = QStringLiteral("Plays low under the dialogue, up as the door opens.");
        cue.sceneRefs = {ref};
        value.musicCues.cues << cue;
        BackgroundBucket extras;
        extras.name = QStringLiteral("Passers-by %1").arg(ref);
        extras.count = 6;
        extras.wardrobe = QStringLiteral("Winter coats, wet umbrellas");
        extras.sceneRefs = {ref};
        value.background.buckets << extras;
    }
    return value;
}

bench::Stage castStage(const QString &name, int order, CastReportLayout layout)
{
    return {name, order, nullptr, [layout](const QString &) {
                auto open = std::make_shared<PreviewWindow>(bench::largestDocument(mostSpeakersScript()));
                return std::function<double()>([open, layout] {
                    auto &actions = open->group<CastListExportActions>();
                    return open->timePreview([&] {
                        actions.exportCastList(ExportSelection::wholeScript(), CastListFormat::pdf,
                                               CastReportSpec::standard(), layout);
                    });
                });
            }};
}

bench::Stage registerStage(const QString &name, int order, const std::function<void(RegisterActions &)> &ask)
{
    return {name, order, nullptr, [ask](const QString &script) {
                auto open = std::make_shared<PreviewWindow>(withFullRegisters(script));
                std::fprintf(stderr, "%s: %lld buckets, %lld cues\n", qPrintable(QStringLiteral("report preview")),
                             qlonglong(open->document->value().background.buckets.size()),
                             qlonglong(open->document->value().musicCues.cues.size()));
                return std::function<double()>([open, ask] {
                    auto &actions = open->group<RegisterActions>();
                    return open->timePreview([&] { ask(actions); });
                });
            }};
}

const bench::Registration castSections{
    castStage(QStringLiteral("report-preview-largest-cast-stall"), 231, CastReportLayout::sectioned)};
const bench::Registration castGrid{
    castStage(QStringLiteral("report-preview-largest-cast-grid-stall"), 232, CastReportLayout::grid)};
const bench::Registration background{registerStage(QStringLiteral("report-preview-largest-background-stall"), 233,
                                                   [](RegisterActions &actions) { actions.exportBackground(false); })};
const bench::Registration music{
    registerStage(QStringLiteral("report-preview-largest-music-stall"), 234,
                  [](RegisterActions &actions) { actions.exportMusicCues(MusicCueExportFormat::pdf); })};
const bench::Registration locations{{QStringLiteral("report-preview-largest-locations-stall"), 235, nullptr,
                                     [](const QString &script) {
                                         auto open = std::make_shared<PreviewWindow>(bench::largestDocument(script));
                                         return std::function<double()>([open] {
                                             return open->timePreview([&] {
                                                 open->window->handleCommand(
                                                     QString::fromLatin1(Commands::exportLocationListPDF));
                                             });
                                         });
                                     }}};

} // namespace
