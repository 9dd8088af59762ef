#include "app/window/actions/source_link_actions.h"

#include "app/document/document.h"
#include "app/document/user_prompts.h"
#include "app/window/banner_strips.h"
#include "app/window/document_window.h"
#include "document/fdx_importer.h"
#include "document/file_limits.h"
#include "document/highland_importer.h"
#include "document/highland_resync.h"
#include "document/import_error.h"

#include <QEvent>
#include <QFileInfo>
#include <QTimer>

namespace tolvex {

namespace {

bool isFinalDraft(const QString &format)
{
    return format == SourceLink::fdxFormat();
}

/// The banner's label: the imported Final Draft file wins when both kinds are kept.
QString bannerSourceLabel(const TolvexDocument &document)
{
    return Banners::sourceLabel(document.importedResources.count(SourceLink::fdxFormat()) > 0);
}

} // namespace

SourceLinkActions::SourceLinkActions(DocumentWindow *window)
    : WindowActionGroup(window)
    , m_window(window)
{
    window->installEventFilter(this);
    if (WindowBanners *banners = WindowBanners::of(*window))
        banners->setRelinkHandler([this] { relinkToSource(); });
}

bool SourceLinkActions::eventFilter(QObject *watched, QEvent *event)
{
    // The re-sync waits for the window to be on screen, then for one turn of the event loop,
    // so the window is drawn before the source is read.
    if (event->type() == QEvent::Show && watched == window() && !m_resyncScheduled) {
        m_resyncScheduled = true;
        QTimer::singleShot(0, this, &SourceLinkActions::resyncLinkedSource);
    }
    return WindowActionGroup::eventFilter(watched, event);
}

bool SourceLinkActions::hasEditsSinceSync(const TolvexDocument &document, const QString &incoming)
{
    if (document.text == incoming)
        return false;
    if (!document.sourceLink)
        return true;
    return SourceLink::contentHash(document.text) != document.sourceLink->lastSyncedContentHash;
}

HighlandReSync::Summary SourceLinkActions::summaryAfter(const TolvexDocument &value)
{
    return HighlandReSync::merge(value.text, value.breakdownOverrides, value.schedule, value.shotList).summary;
}

bool SourceLinkActions::mayReplaceScript(const TolvexDocument &document, const QString &incoming,
                                         const QString &sourceName, const QString &sourceLabel)
{
    if (!hasEditsSinceSync(document, incoming))
        return true;
    const QString message =
        document.sourceLink
            ? tr("The script was changed in Tolvex since it was last updated from %1.").arg(sourceLabel)
            : tr("The script differs from the one in “%1”.").arg(sourceName);
    return window()->prompts().ask(
        {message,
         tr("Replace it with the script from “%1”? You can undo the replacement with Edit › Undo.").arg(sourceName),
         tr("Replace"), tr("Keep My Version")});
}

void SourceLinkActions::resyncLinkedSource()
{
    DocumentWindow *w = window();
    if (!w || !w->document() || m_resyncAttempted)
        return;
    Document *document = w->document();
    const TolvexDocument &value = document->value();
    if (!value.sourceLink)
        return;
    m_resyncAttempted = true;

    using Kind = HighlandResyncCoordinator::Outcome::Kind;
    const HighlandResyncCoordinator::Outcome outcome = HighlandResyncCoordinator::attempt(
        value.sourceLink, value.breakdownOverrides, value.schedule, value.shotList);
    const QString label = bannerSourceLabel(value);
    WindowBanners *banners = WindowBanners::of(*w);
    switch (outcome.kind) {
    case Kind::noLink:
    case Kind::unchanged:
        return;
    case Kind::sourceMissing:
        if (banners)
            banners->setResyncOutcome(std::nullopt, true);
        return;
    case Kind::importFailed:
        // The file is there but is no longer a script of its kind: say so rather than "missing",
        // without a key of the writer's, who may be typing in the window as it opens.
        w->showImportNotice(tr("Couldn't update the script from “%1”. %2")
                               .arg(value.sourceLink->originalFilename, outcome.errorMessage));
        return;
    case Kind::resynced:
        break;
    }

    const HighlandResyncCoordinator::Resynced &resynced = *outcome.resynced;
    if (!mayReplaceScript(value, resynced.scriptBody, value.sourceLink->originalFilename, label))
        return;
    TolvexDocument updated = value;
    updated.text = resynced.scriptBody;
    updated.titlePage = resynced.titlePage;
    updated.importedResources = resynced.importedResources;
    updated.breakdownOverrides = resynced.overrides;
    updated.schedule = resynced.schedule;
    updated.sourceLink->lastSyncedContentHash = resynced.newContentHash;
    // The records follow their scenes into the new script with the edit itself.
    document->setValue(updated, tr("Update from %1").arg(label));
    if (banners)
        banners->setResyncOutcome(summaryAfter(document->value()), false);
}

QString SourceLinkActions::relinkFolder(const Document &document)
{
    // The moved source is most often near where it was, so the panel starts there.
    if (const auto &link = document.value().sourceLink) {
        QString source = link->storedPath();
        if (const std::optional<QUrl> now = link->resolveURL())
            source = now->toLocalFile();
        const QFileInfo folder(QFileInfo(source).absolutePath());
        if (!source.isEmpty() && folder.isDir())
            return folder.absoluteFilePath();
    }
    if (!document.filePath().isEmpty()) {
        const QFileInfo folder(QFileInfo(document.filePath()).absolutePath());
        if (folder.isDir())
            return folder.absoluteFilePath();
    }
    return {};
}

void SourceLinkActions::relinkToSource()
{
    DocumentWindow *w = window();
    if (!w || !w->document())
        return;
    Document *document = w->document();

    QString format;
    if (const auto &link = document->value().sourceLink)
        format = link->format;
    else if (document->value().importedResources.count(SourceLink::highlandFormat()))
        format = SourceLink::highlandFormat();
    else if (document->value().importedResources.count(SourceLink::fdxFormat()))
        format = SourceLink::fdxFormat();
    else
        return;
    const bool finalDraft = isFinalDraft(format);
    const QString label = finalDraft ? QStringLiteral("Final Draft") : QStringLiteral("Highland");
    const QString extension = finalDraft ? SourceLink::fdxFormat() : SourceLink::highlandFormat();

    const std::optional<QString> path = w->prompts().chooseFileToOpen(
        {tr("Relink to Source"), tr("Choose the %1 file to link this document to.").arg(label), {extension},
         tr("%1 document").arg(label), relinkFolder(*document)});
    if (!path)
        return;

    ImportPayload payload;
    std::optional<SourceLink> link;
    try {
        if (!SourceLink::supportedFormats().contains(format))
            throw ImportError(tr("Unknown source format."));
        if (finalDraft) {
            const FileNode source = FileLimits::readScriptFile(*path);
            if (!source.isFile())
                throw ImportError(tr("Not a file."));
            payload = FDXImporter::importFile(source);
        } else {
            FileLimits::checkScriptFile(*path);
            payload = HighlandImporter::importFile(*path);
        }
        link = SourceLink::make(QUrl::fromLocalFile(QFileInfo(*path).absoluteFilePath()), format, payload.scriptBody);
    } catch (const std::exception &) {
        link.reset();
    }
    if (!link) {
        w->showImportError(tr("Couldn't read that file as a %1 document. Choose the original .%2 file.")
                               .arg(label, extension));
        return;
    }

    // Chosen by hand: the document's own script is asked about before it goes.
    if (!mayReplaceScript(document->value(), payload.scriptBody, link->originalFilename, label))
        return;
    const TolvexDocument &value = document->value();
    const HighlandReSync::MergeResult merged =
        HighlandReSync::merge(payload.scriptBody, value.breakdownOverrides, value.schedule, value.shotList);
    TolvexDocument updated = value;
    updated.text = payload.scriptBody;
    updated.titlePage = payload.titlePage;
    updated.importedResources = payload.importedResources;
    updated.breakdownOverrides = merged.overrides;
    updated.schedule = merged.schedule;
    updated.sourceLink = *link;
    // A document that gets its link here is current; the window does not re-sync it again.
    m_resyncAttempted = true;
    document->setValue(updated, tr("Relink to Source"));
    if (WindowBanners *banners = WindowBanners::of(*w))
        banners->setResyncOutcome(summaryAfter(document->value()), false);
}

} // namespace tolvex
