#include "app/registers/register_actions.h"

#include "app/document/document.h"
#include "app/document/document_growth.h"
#include "app/kit/menu_commands.h"
#include "app/registers/background_entry_sheet.h"
#include "app/registers/music_cues_entry_sheet.h"
#include "app/registers/production_flags_entry_sheet.h"
#include "app/sheets/report_presenter.h"
#include "app/window/undo_key_routing.h"
#include "app/workspace/derived_data.h"
#include "app/workspace/window_context.h"
#include "grounding/backend_resolver.h"
#include "output/background_breakdown_pdf_exporter.h"
#include "production/background_detector.h"
#include "production/music_cue_detector.h"
#include "production/music_cue_exporter.h"
#include "production/production_flag_detector.h"
#include "production/production_flag_exporter.h"

#include <QDateTime>
#include <QTimer>

namespace tolvex {

RegisterActions::RegisterActions(WindowContext *window)
    : RegisterActions(window, [] { return BackendResolver::resolve(false, false); })
{
}

RegisterActions::RegisterActions(WindowContext *window, BackendFactory backends)
    : WindowActionGroup(window), m_backends(std::move(backends))
{
    connect(window->document(), &Document::changed, this, &RegisterActions::refreshSheets);
    window->whenDerivedDataRebuilt(this, [this] { refreshSheets(); });
}

BackgroundEntrySheet *RegisterActions::backgroundSheet() const
{
    return m_background;
}

MusicCuesEntrySheet *RegisterActions::musicSheet() const
{
    return m_music;
}

ProductionFlagsEntrySheet *RegisterActions::flagsSheet() const
{
    return m_flags;
}

QStringList RegisterActions::commands() const
{
    return {QString::fromLatin1(Commands::exportBackgroundScanPDF), QString::fromLatin1(Commands::openMusicCues),
            QString::fromLatin1(Commands::openProductionFlags)};
}

QString RegisterActions::sheetTitle(const QString &name) const
{
    static const QHash<QString, QString> titles{
        {QString::fromLatin1(Commands::exportBackgroundScanPDF), QStringLiteral("Background Breakdown")},
        {QString::fromLatin1(Commands::openMusicCues), QStringLiteral("Music Cues")},
        {QString::fromLatin1(Commands::openProductionFlags), QStringLiteral("Production Flags")},
    };
    return titles.value(name);
}

bool RegisterActions::handleCommand(const QString &name)
{
    if (name == QLatin1String(Commands::exportBackgroundScanPDF))
        openBackground();
    else if (name == QLatin1String(Commands::openMusicCues))
        openMusicCues();
    else if (name == QLatin1String(Commands::openProductionFlags))
        openFlags();
    else
        return false;
    return true;
}

void RegisterActions::onCurrentCaches(const QString &key, const QString &title, std::function<void()> run)
{
    // The exports read the script's parse: keys typed in another window on it meanwhile are
    // followed elsewhere first.
    if (WindowContext *w = window())
        w->openWhenDerivedCurrent(this, key, title, std::move(run));
}

void RegisterActions::store(const TolvexDocument &value, const QString &action)
{
    // Each register is one file of the document: past its size the next open would set the
    // whole register aside. The sheets are given the registers back as they stand.
    if (!DocumentGrowth::apply(*window()->document(), value, action, window()->prompts(),
                               QStringLiteral("The change wasn\u2019t made")))
        refreshSheets();
}

void RegisterActions::openBackground()
{
    if (m_background)
        return;
    auto *sheet = new BackgroundEntrySheet;
    // Its fields write into the register as they are typed: the Undo and Redo keys the sheet
    // takes over the window step through the register from them too.
    UndoKeyRouting::leaveFieldStepsToDocument(sheet);
    m_background = sheet;
    connect(sheet, &BackgroundEntrySheet::edited, this, [this](const BackgroundData &data, const QString &action) {
        TolvexDocument value = window()->document()->value();
        value.background = data;
        store(value, action);
    });
    connect(sheet, &RegisterEntrySheet::doneRequested, sheet, &QDialog::accept);
    connect(sheet, &BackgroundEntrySheet::exportRequested, this, [this, sheet](bool groupByDay) {
        sheet->accept();
        // The export starts once the sheet has gone, so a question it asks stands on its own.
        QTimer::singleShot(0, this, [this, groupByDay] {
            onCurrentCaches(QStringLiteral("exportBackground"), QStringLiteral("Background Breakdown"),
                            [this, groupByDay] { exportBackground(groupByDay); });
        });
    });
    refreshSheets();
    window()->present(sheet);
}

void RegisterActions::openMusicCues()
{
    if (m_music)
        return;
    auto *sheet = new MusicCuesEntrySheet(m_backends);
    // Its fields write into the register as they are typed: the Undo and Redo keys the sheet
    // takes over the window step through the register from them too.
    UndoKeyRouting::leaveFieldStepsToDocument(sheet);
    m_music = sheet;
    connect(sheet, &MusicCuesEntrySheet::edited, this, [this](const MusicCueData &data, const QString &action) {
        TolvexDocument value = window()->document()->value();
        value.musicCues = data;
        store(value, action);
    });
    connect(sheet, &RegisterEntrySheet::doneRequested, sheet, &QDialog::accept);
    connect(sheet, &MusicCuesEntrySheet::exportRequested, this, [this, sheet](MusicCueExportFormat format) {
        sheet->accept();
        QTimer::singleShot(0, this, [this, format] {
            onCurrentCaches(QStringLiteral("exportMusicCues"), QStringLiteral("Music Cues"),
                            [this, format] { exportMusicCues(format); });
        });
    });
    refreshSheets();
    window()->present(sheet);
}

void RegisterActions::openFlags()
{
    if (m_flags)
        return;
    auto *sheet = new ProductionFlagsEntrySheet;
    // Its fields write into the register as they are typed: the Undo and Redo keys the sheet
    // takes over the window step through the register from them too.
    UndoKeyRouting::leaveFieldStepsToDocument(sheet);
    m_flags = sheet;
    connect(sheet, &ProductionFlagsEntrySheet::edited, this, [this](const ProductionFlagData &data, const QString &action) {
        TolvexDocument value = window()->document()->value();
        value.productionFlags = data;
        store(value, action);
    });
    connect(sheet, &RegisterEntrySheet::doneRequested, sheet, &QDialog::accept);
    connect(sheet, &ProductionFlagsEntrySheet::exportRequested, this, [this, sheet](ProductionFlagExportTarget target) {
        sheet->accept();
        QTimer::singleShot(0, this, [this, target] {
            onCurrentCaches(QStringLiteral("exportFlags"), QStringLiteral("Production Flags"),
                            [this, target] { exportFlags(target); });
        });
    });
    refreshSheets();
    window()->present(sheet);
}

void RegisterActions::refreshSheets()
{
    if (!window() || (!m_background && !m_music && !m_flags))
        return;
    const TolvexDocument &value = window()->document()->value();
    const ParsedFountain &parsed = window()->derived().parsed();
    // The detectors run afresh over the current script each time the sheets are brought up to date.
    if (m_background)
        m_background->setData(value.background, BackgroundDetector::detect(parsed));
    if (m_music)
        m_music->setData(value.musicCues, MusicCueDetector::detect(parsed), parsed);
    if (m_flags)
        m_flags->setData(value.productionFlags, ProductionFlagDetector::detect(parsed));
}

void RegisterActions::exportBackground(bool groupByDay)
{
    // Drawn on a pool thread from these copies: the dated sheet is the one asked for.
    ReportPresenter::of(window()).presentReportPreview(
        QStringLiteral("Background Breakdown"), QStringLiteral("Background Breakdown"), std::nullopt,
        [buckets = window()->document()->value().background.buckets, titlePage = window()->derived().parsed().titlePage,
         date = QDateTime::currentDateTime(), groupByDay] {
            return BackgroundBreakdownPDFExporter::pdfBytes(buckets, titlePage, date, groupByDay);
        });
}

void RegisterActions::exportMusicCues(MusicCueExportFormat format)
{
    const QList<MusicCue> cues = window()->document()->value().musicCues.cues;
    ReportPresenter &presenter = ReportPresenter::of(window());
    if (format == MusicCueExportFormat::csv)
        presenter.presentCSVPreview(MusicCueExporter::csv(cues), QStringLiteral("Music Cues"),
                                    QStringLiteral("Music Cues (CSV)"));
    else
        presenter.presentMarkdownReport(QStringLiteral("Music Cues"), QStringLiteral("Music Cues"),
                                        [cues, titlePage = window()->derived().parsed().titlePage] {
                                            return MusicCueExporter::markdown(cues, titlePage);
                                        });
}

void RegisterActions::exportFlags(ProductionFlagExportTarget target)
{
    const QList<ProductionFlag> flags = window()->document()->value().productionFlags.flags;
    const TitlePageInfo titlePage = window()->derived().parsed().titlePage;
    ReportPresenter &presenter = ReportPresenter::of(window());
    const QString stuntSuffix = QStringLiteral("Stunt-VFX Breakdown");
    const QString stuntTitle = QStringLiteral("Stunt / VFX Breakdown");
    const QString riskName = QStringLiteral("Risk Register");
    switch (target) {
    case ProductionFlagExportTarget::stuntVFXPDF:
        presenter.presentMarkdownReport(stuntSuffix, stuntTitle, [flags, titlePage] {
            return ProductionFlagExporter::stuntVFXMarkdown(flags, titlePage);
        });
        return;
    case ProductionFlagExportTarget::stuntVFXCSV:
        presenter.presentCSVPreview(ProductionFlagExporter::stuntVFXCSV(flags), stuntSuffix,
                                    stuntTitle + QStringLiteral(" (CSV)"));
        return;
    case ProductionFlagExportTarget::riskPDF:
        presenter.presentMarkdownReport(riskName, riskName, [flags, titlePage] {
            return ProductionFlagExporter::riskRegisterMarkdown(flags, titlePage);
        });
        return;
    case ProductionFlagExportTarget::riskCSV:
        presenter.presentCSVPreview(ProductionFlagExporter::riskRegisterCSV(flags), riskName,
                                    riskName + QStringLiteral(" (CSV)"));
        return;
    }
}

} // namespace tolvex
