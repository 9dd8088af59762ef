#include "app/registers/register_actions.h"

#include "app/document/document.h"
#include "app/document/user_prompts.h"
#include "app/registers/background_entry_sheet.h"
#include "app/registers/music_cues_entry_sheet.h"
#include "app/registers/production_flags_entry_sheet.h"
#include "app/shell/menu_commands.h"
#include "app/window/document_window.h"
#include "grounding/backend_resolver.h"
#include "output/background_breakdown_pdf_exporter.h"
#include "output/markdown_pdf_renderer.h"
#include "output/report_theme.h"
#include "production/background_detector.h"
#include "production/export_naming.h"
#include "production/music_cue_detector.h"
#include "production/music_cue_exporter.h"
#include "production/production_flag_detector.h"
#include "production/production_flag_exporter.h"

#include <QDateTime>
#include <QSaveFile>
#include <QTimer>

namespace tolvex {

RegisterActions::RegisterActions(DocumentWindow *window)
    : RegisterActions(window, [] { return BackendResolver::resolve(false, false); })
{
}

RegisterActions::RegisterActions(DocumentWindow *window, BackendFactory backends)
    : WindowActionGroup(window), m_backends(std::move(backends))
{
    connect(window->document(), &Document::changed, this, &RegisterActions::refreshSheets);
    connect(window, &DocumentWindow::derivedDataRebuilt, this, &RegisterActions::refreshSheets);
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

void RegisterActions::openBackground()
{
    if (m_background)
        return;
    auto *sheet = new BackgroundEntrySheet;
    m_background = sheet;
    connect(sheet, &BackgroundEntrySheet::edited, this, [this](const BackgroundData &data, const QString &action) {
        TolvexDocument value = window()->document()->value();
        value.background = data;
        window()->document()->setValue(value, action);
    });
    connect(sheet, &RegisterEntrySheet::doneRequested, sheet, &QDialog::accept);
    connect(sheet, &BackgroundEntrySheet::exportRequested, this, [this, sheet](bool groupByDay) {
        sheet->accept();
        // The export starts once the sheet has gone, so a question it asks stands on its own.
        QTimer::singleShot(0, this, [this, groupByDay] { exportBackground(groupByDay); });
    });
    refreshSheets();
    window()->present(sheet);
}

void RegisterActions::openMusicCues()
{
    if (m_music)
        return;
    auto *sheet = new MusicCuesEntrySheet(m_backends);
    m_music = sheet;
    connect(sheet, &MusicCuesEntrySheet::edited, this, [this](const MusicCueData &data, const QString &action) {
        TolvexDocument value = window()->document()->value();
        value.musicCues = data;
        window()->document()->setValue(value, action);
    });
    connect(sheet, &RegisterEntrySheet::doneRequested, sheet, &QDialog::accept);
    connect(sheet, &MusicCuesEntrySheet::exportRequested, this, [this, sheet](MusicCueExportFormat format) {
        sheet->accept();
        QTimer::singleShot(0, this, [this, format] { exportMusicCues(format); });
    });
    refreshSheets();
    window()->present(sheet);
}

void RegisterActions::openFlags()
{
    if (m_flags)
        return;
    auto *sheet = new ProductionFlagsEntrySheet;
    m_flags = sheet;
    connect(sheet, &ProductionFlagsEntrySheet::edited, this, [this](const ProductionFlagData &data, const QString &action) {
        TolvexDocument value = window()->document()->value();
        value.productionFlags = data;
        window()->document()->setValue(value, action);
    });
    connect(sheet, &RegisterEntrySheet::doneRequested, sheet, &QDialog::accept);
    connect(sheet, &ProductionFlagsEntrySheet::exportRequested, this, [this, sheet](ProductionFlagExportTarget target) {
        sheet->accept();
        QTimer::singleShot(0, this, [this, target] { exportFlags(target); });
    });
    refreshSheets();
    window()->present(sheet);
}

void RegisterActions::refreshSheets()
{
    if (!window() || (!m_background && !m_music && !m_flags))
        return;
    const TolvexDocument &value = window()->document()->value();
    const ParsedFountain &parsed = window()->derived().parsed;
    // The detectors run afresh over the current script each time the sheets are brought up to date.
    if (m_background)
        m_background->setData(value.background, BackgroundDetector::detect(parsed));
    if (m_music)
        m_music->setData(value.musicCues, MusicCueDetector::detect(parsed), parsed);
    if (m_flags)
        m_flags->setData(value.productionFlags, ProductionFlagDetector::detect(parsed));
}

bool RegisterActions::writeText(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

void RegisterActions::saveReport(const QString &title, const QString &suffix, const QString &extension,
                                 const std::function<bool(const QString &)> &write)
{
    DocumentWindow *host = window();
    if (!host)
        return;
    const QString name =
        ExportNaming::fileName(host->derived().exportTitle(host->document()->value()), suffix, extension);
    const std::optional<QString> path = host->prompts().chooseSaveLocation(name);
    if (!path)
        return;
    if (!write(*path)) {
        host->prompts().showError(QStringLiteral("Could not write the %1 %2 to %3.")
                                      .arg(title, extension == u"csv" ? QStringLiteral("CSV") : QStringLiteral("PDF"), *path));
    }
}

void RegisterActions::exportBackground(bool groupByDay)
{
    const QList<BackgroundBucket> buckets = window()->document()->value().background.buckets;
    const TitlePageInfo titlePage = window()->derived().parsed.titlePage;
    saveReport(QStringLiteral("Background Breakdown"), QStringLiteral("Background Breakdown"), QStringLiteral("pdf"),
               [&](const QString &path) {
                   return BackgroundBreakdownPDFExporter::exportPDF(buckets, titlePage, QDateTime::currentDateTime(),
                                                                    groupByDay, path);
               });
}

void RegisterActions::exportMusicCues(MusicCueExportFormat format)
{
    const QList<MusicCue> cues = window()->document()->value().musicCues.cues;
    const TitlePageInfo titlePage = window()->derived().parsed.titlePage;
    if (format == MusicCueExportFormat::csv) {
        saveReport(QStringLiteral("Music Cues"), QStringLiteral("Music Cues"), QStringLiteral("csv"),
                   [&](const QString &path) { return writeText(path, MusicCueExporter::csv(cues)); });
        return;
    }
    saveReport(QStringLiteral("Music Cues"), QStringLiteral("Music Cues"), QStringLiteral("pdf"), [&](const QString &path) {
        return MarkdownPDFRenderer::render(MusicCueExporter::markdown(cues, titlePage), path, ReportTheme::report());
    });
}

void RegisterActions::exportFlags(ProductionFlagExportTarget target)
{
    const QList<ProductionFlag> flags = window()->document()->value().productionFlags.flags;
    const TitlePageInfo titlePage = window()->derived().parsed.titlePage;
    switch (target) {
    case ProductionFlagExportTarget::stuntVFXPDF:
        saveReport(QStringLiteral("Stunt / VFX Breakdown"), QStringLiteral("Stunt-VFX Breakdown"), QStringLiteral("pdf"),
                   [&](const QString &path) {
                       return MarkdownPDFRenderer::render(ProductionFlagExporter::stuntVFXMarkdown(flags, titlePage), path,
                                                          ReportTheme::report());
                   });
        return;
    case ProductionFlagExportTarget::stuntVFXCSV:
        saveReport(QStringLiteral("Stunt / VFX Breakdown"), QStringLiteral("Stunt-VFX Breakdown"), QStringLiteral("csv"),
                   [&](const QString &path) { return writeText(path, ProductionFlagExporter::stuntVFXCSV(flags)); });
        return;
    case ProductionFlagExportTarget::riskPDF:
        saveReport(QStringLiteral("Risk Register"), QStringLiteral("Risk Register"), QStringLiteral("pdf"),
                   [&](const QString &path) {
                       return MarkdownPDFRenderer::render(ProductionFlagExporter::riskRegisterMarkdown(flags, titlePage),
                                                          path, ReportTheme::report());
                   });
        return;
    case ProductionFlagExportTarget::riskCSV:
        saveReport(QStringLiteral("Risk Register"), QStringLiteral("Risk Register"), QStringLiteral("csv"),
                   [&](const QString &path) { return writeText(path, ProductionFlagExporter::riskRegisterCSV(flags)); });
        return;
    }
}

} // namespace tolvex
