#include "app/window/actions/source_link_actions.h"

#include "app/document/document.h"
#include "app/document/user_prompts.h"
#include "app/kit/background_call.h"
#include "app/window/banner_strips.h"
#include "app/window/document_window.h"
#include "app/window/replace_from_source_strip.h"
#include "document/fdx_importer.h"
#include "document/file_limits.h"
#include "document/highland_importer.h"
#include "document/highland_resync.h"
#include "document/import_error.h"

#include <QEvent>
#include <QFileInfo>
#include <QTimer>

#include <utility>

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

bool editsSinceSync(const QString &text, const std::optional<SourceLink> &link, const QString &incoming)
{
    if (text == incoming)
        return false;
    if (!link)
        return true;
    return SourceLink::contentHash(text) != link->lastSyncedContentHash;
}

/// Whether `incoming` from the file named `sourceName` may replace the writer's script.
Question replaceQuestion(bool linked, const QString &sourceName, const QString &sourceLabel)
{
    const QString message =
        linked ? SourceLinkActions::tr("The script was changed in Tolvex since it was last updated from %1.")
                     .arg(sourceLabel)
               : SourceLinkActions::tr("The script differs from the one in “%1”.").arg(sourceName);
    return {message,
            SourceLinkActions::tr("Replace it with the script from “%1”? You can undo the replacement with Edit › Undo.")
                .arg(sourceName),
            SourceLinkActions::tr("Replace"), SourceLinkActions::tr("Keep My Version"), false};
}

} // namespace

SourceLinkActions::SourceLinkActions(DocumentWindow *window)
    : WindowActionGroup(window)
    , m_window(window)
{
    window->installEventFilter(this);
    if (WindowBanners *banners = WindowBanners::of(*window)) {
        banners->setRelinkHandler([this] { relinkToSource(); });
        ReplaceFromSourceStrip *question = banners->replaceQuestion();
        connect(question, &ReplaceFromSourceStrip::replaceChosen, this, &SourceLinkActions::replaceChosen);
        connect(question, &ReplaceFromSourceStrip::keepChosen, this, [this] { m_offered.reset(); });
    }
    if (Document *document = window->document())
        connect(document, &Document::changed, this, &SourceLinkActions::withdrawWhenTaken);
}

void SourceLinkActions::withdrawWhenTaken()
{
    DocumentWindow *w = window();
    if (!w || !w->document())
        return;
    const std::optional<SourceLink> &link = w->document()->value().sourceLink;
    if (m_reportedHash && (!link || link->lastSyncedContentHash != *m_reportedHash)) {
        // The update reported was undone (or the link let go): the report no longer tells the
        // script on screen.
        m_reportedHash.reset();
        if (WindowBanners *banners = WindowBanners::of(*w))
            banners->setResyncOutcome(std::nullopt, false);
    }
    // Another window on the document took the same version of the source: nothing is left to ask.
    if (!m_offered)
        return;
    if (link && link->lastSyncedContentHash != m_offered->newContentHash)
        return;
    m_offered.reset();
    if (WindowBanners *banners = WindowBanners::of(*w))
        banners->replaceQuestion()->withdraw();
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
    return editsSinceSync(document.text, document.sourceLink, incoming);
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
    return window()->prompts().ask(replaceQuestion(bool(document.sourceLink), sourceName, sourceLabel));
}

void SourceLinkActions::resyncLinkedSource()
{
    DocumentWindow *w = window();
    if (!w || !w->document() || m_resyncAttempted)
        return;
    if (!w->document()->value().sourceLink)
        return;
    m_resyncAttempted = true;
    startReading();
}

SourceLinkActions::Basis SourceLinkActions::basisOf(const TolvexDocument &document)
{
    return {document.sourceLink, document.breakdownOverrides, document.schedule, document.shotList, document.text};
}

SourceLinkActions::Reading SourceLinkActions::read(const Basis &basis)
{
    Reading reading{HighlandResyncCoordinator::attempt(basis.link, basis.overrides, basis.schedule, basis.shotList)};
    if (reading.outcome.resynced)
        reading.replacesEdits = editsSinceSync(basis.text, basis.link, reading.outcome.resynced->scriptBody);
    return reading;
}

void SourceLinkActions::startReading()
{
    DocumentWindow *w = window();
    if (!w || !w->document())
        return;
    // A large source takes seconds to import and merge: the window goes on taking keys meanwhile.
    const Basis basis = basisOf(w->document()->value());
    const unsigned generation = ++m_generation;
    m_reading = true;
    runOnPool<Reading>(
        requestPool(), this, [basis] { return read(basis); },
        [this, basis, generation](const Outcome<Reading> &outcome) {
            if (generation != m_generation)
                return;
            m_reading = false;
            if (outcome.ok())
                took(basis, *outcome.value);
        });
}

void SourceLinkActions::took(const Basis &basis, const Reading &reading)
{
    DocumentWindow *w = window();
    if (!w || !w->document())
        return;
    Document *document = w->document();
    const TolvexDocument &value = document->value();
    if (!value.sourceLink)
        return;   // unlinked meanwhile: nothing to bring in
    if (!(basisOf(value) == basis)) {
        // Changed while the source was read: what was read no longer fits the records.
        startReading();
        return;
    }

    const bool agreed = std::exchange(m_replaceAgreed, false);
    using Kind = HighlandResyncCoordinator::Outcome::Kind;
    const HighlandResyncCoordinator::Outcome &outcome = reading.outcome;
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

    if (reading.replacesEdits && !agreed) {
        m_offered = *outcome.resynced;
        if (banners) {
            const Question question =
                replaceQuestion(true, value.sourceLink->originalFilename, bannerSourceLabel(value));
            banners->replaceQuestion()->ask(question.message, question.informativeText);
        }
        return;
    }
    apply(*outcome.resynced);
}

void SourceLinkActions::replaceChosen()
{
    DocumentWindow *w = window();
    if (!w || !w->document() || !m_offered)
        return;
    m_offered.reset();
    // The writer takes the source as it is now: it may have been saved again since the question
    // came up, and the records here changed. It is read again and taken without asking twice.
    m_replaceAgreed = true;
    startReading();
}

void SourceLinkActions::apply(const HighlandResyncCoordinator::Resynced &resynced)
{
    DocumentWindow *w = window();
    if (!w || !w->document())
        return;
    Document *document = w->document();
    const QString label = bannerSourceLabel(document->value());
    TolvexDocument updated = document->value();
    updated.text = resynced.scriptBody;
    updated.titlePage = resynced.titlePage;
    updated.importedResources = resynced.importedResources;
    updated.breakdownOverrides = resynced.overrides;
    updated.schedule = resynced.schedule;
    updated.sourceLink->lastSyncedContentHash = resynced.newContentHash;
    // The records follow their scenes into the new script with the edit itself.
    document->setValue(updated, tr("Update from %1").arg(label));
    reportInTurn(document->value());
}

void SourceLinkActions::reportInTurn(const TolvexDocument &value)
{
    // What still finds no scene is read from the whole new script: off the window's thread too.
    m_summing = true;
    const QString hash = value.sourceLink ? value.sourceLink->lastSyncedContentHash : QString();
    runOnPool<HighlandReSync::Summary>(
        requestPool(), this, [value] { return summaryAfter(value); },
        [this, hash](const Outcome<HighlandReSync::Summary> &outcome) {
            m_summing = false;
            DocumentWindow *w = window();
            WindowBanners *banners = w ? WindowBanners::of(*w) : nullptr;
            const std::optional<SourceLink> &link = w && w->document() ? w->document()->value().sourceLink
                                                                       : std::optional<SourceLink>();
            if (!banners || !outcome.ok() || !link || link->lastSyncedContentHash != hash)
                return;   // undone before it could be told
            m_reportedHash = hash;
            banners->setResyncOutcome(*outcome.value, false);
        });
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
    // A document that gets its link here is current; the window does not re-sync it again, and
    // a reading or question still about the old link goes.
    m_resyncAttempted = true;
    ++m_generation;
    m_reading = false;
    m_replaceAgreed = false;
    m_offered.reset();
    if (WindowBanners *banners = WindowBanners::of(*w))
        banners->replaceQuestion()->withdraw();
    document->setValue(updated, tr("Relink to Source"));
    m_reportedHash = link->lastSyncedContentHash;
    if (WindowBanners *banners = WindowBanners::of(*w))
        banners->setResyncOutcome(summaryAfter(document->value()), false);
}

} // namespace tolvex
