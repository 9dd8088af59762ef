#include "app/document/document_controller.h"

#include "app/document/autosaver.h"
#include "app/document/document.h"
#include "app/document/events_running.h"
#include "app/document/user_prompts.h"
#include "app/kit/keys_typed_ahead.h"
#include "core/decoding_error.h"
#include "document/content_type.h"
#include "document/fdx_importer.h"
#include "document/file_limits.h"
#include "document/file_node.h"
#include "document/fountain_importer.h"
#include "document/highland_importer.h"
#include "document/import_error.h"
#include "document/recovery_copy.h"
#include "document/source_link.h"
#include "document/tolvex_document.h"

#include <QDateTime>
#include <QFuture>
#include <QPromise>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSettings>
#include <QUndoStack>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <new>
#include <optional>
#include <thread>

namespace tolvex {

namespace {

/// Hands on what the writer typed or clicked while the window's events ran without it (a save
/// waits so): everything the window system holds up to now reaches its window.
void deliverHeldInput()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::sync();
}

} // namespace

QStringList importExtensions(ImportFormat format)
{
    switch (format) {
    case ImportFormat::highland: return {QStringLiteral("highland")};
    case ImportFormat::fountain: return {QStringLiteral("fountain"), QStringLiteral("txt"), QStringLiteral("md")};
    case ImportFormat::fdx: return {QStringLiteral("fdx")};
    }
    return {};
}

std::optional<ImportFormat> importFormat(const QString &pathExtension)
{
    const QString extension = pathExtension.toLower();
    for (const ImportFormat format : {ImportFormat::highland, ImportFormat::fountain, ImportFormat::fdx}) {
        if (importExtensions(format).contains(extension))
            return format;
    }
    return std::nullopt;
}

std::optional<ImportFormat> importFormat(const ContentType &type)
{
    if (type == ContentType::highland())
        return ImportFormat::highland;
    if (type == ContentType::fountain())
        return ImportFormat::fountain;
    if (type == ContentType::fdx())
        return ImportFormat::fdx;
    return std::nullopt;
}

namespace {

QString canonicalPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

/// The file at `path` imported: the limits checked first, a Highland bundle read only as far as
/// the import needs, the other formats read whole.
ImportPayload runImporter(ImportFormat format, const QString &path)
{
    if (format == ImportFormat::highland) {
        FileLimits::checkScriptFile(path);
        return HighlandImporter::importFile(path);
    }
    const FileNode node = FileLimits::readScriptFile(path);
    return format == ImportFormat::fdx ? FDXImporter::importFile(node) : FountainImporter::importFile(node);
}

} // namespace

DocumentController::DocumentController(UserPrompts &prompts, QObject *parent)
    : QObject(parent), m_prompts(prompts), m_autosaveQuiet(Autosaver::defaultQuietMilliseconds),
      m_autosaveLongestWait(Autosaver::defaultLongestWaitMilliseconds)
{
}

DocumentController::~DocumentController()
{
    // Documents go first: their autosavers still speak to the recovery store, a member that
    // would be gone by the time QObject deletes the children.
    qDeleteAll(findChildren<Document *>(QString(), Qt::FindDirectChildrenOnly));
}

Document *DocumentController::newDocument()
{
    auto *document = new Document(TolvexDocument::fromText(QString()), this);
    addDocument(document);
    return document;
}

Document *DocumentController::openDocument(const QString &path)
{
    try {
        return openDocumentOrThrow(path);
    } catch (const std::exception &error) {
        showError(error);
        return nullptr;
    }
}

Document *DocumentController::openDocumentOrThrow(const QString &path)
{
    if (m_launchState)
        m_launchState->fileOpenedAtLaunch = true;
    if (Document *open = documentForPath(path)) {
        emit showRequested(open);
        return open;
    }
    // What the writer types while a question below waits, and until the script it opens has the
    // keyboard, is theirs, for that script.
    KeysTypedAhead typedMeanwhile;
    const auto handOverKeys = [&](Document *opened) {
        if (typedMeanwhile.isHolding() || !typedMeanwhile.isEmpty())
            emit keysTypedWhileAsking(opened, typedMeanwhile);
    };
    // Work an earlier session left unsaved (it crashed or was killed) is offered however the
    // file comes to be opened, not only by the Start window of the next launch.
    std::optional<std::pair<QString, QString>> restoreFailure;
    if (const std::optional<RecoverableDocument> recovered = newerRecoveryCopy(path)) {
        QuestionEnd ended = QuestionEnd::answered;
        const Question question{
            tr("\u201c%1\u201d has unsaved changes from an earlier session.").arg(recovered->displayName),
            tr("Its recovery copy, taken %1, is newer than the file. Restore it to go on from there, or open "
               "the file as last saved; the recovery copy is then kept and offered again, until a copy of the changes "
               "you make to the file takes its place.")
                .arg(QLocale().toString(recovered->savedAt.toLocalTime(), QLocale::ShortFormat)),
            tr("Restore Changes"), tr("Open Saved File"),
            // Asked as a launch or another program opens the file, while the writer may be
            // typing in a window already.
            true, &typedMeanwhile, &ended};
        bool restore = false;
        {
            // The launch settles once this is answered: what it shows would stand over the question.
            std::optional<QScopedValueRollback<bool>> asking;
            if (m_launchState)
                asking.emplace(m_launchState->askingAboutRecovery, true);
            restore = m_prompts.ask(question);
        }
        // Left unanswered as Tolvex quits: neither file is touched, and no window comes up only
        // to go again. The copy stays, to be offered at the next start.
        if (ended == QuestionEnd::quitAsked)
            emit quitAskedWhileAsking();
        if (ended != QuestionEnd::answered)
            return nullptr;
        if (restore) {
            try {
                Document *restored = restoreRecoveredDocument(*recovered);
                handOverKeys(restored);
                return restored;
            } catch (const std::exception &error) {
                // The copy went or no longer reads since it was offered. The writer, typing on,
                // meant to go on with this script: it opens as last saved, their keys with it,
                // and why in a notice that takes none of them.
                restoreFailure = errorText(error);
            }
        }
    }
    ScriptCounts counts;
    std::optional<TolvexDocument> value;
    try {
        value.emplace(TolvexDocument::open(path, &counts));
    } catch (...) {
        handOverKeys(nullptr);
        throw;
    }
    auto *document = new Document(std::move(*value), this);
    // Counted by the open: unknown, the first key typed would count the whole script again.
    document->setScriptCounts(counts);
    document->setFilePath(canonicalPath(path));
    addDocument(document);
    handOverKeys(document);
    if (restoreFailure) {
        const auto &[message, suggestion] = *restoreFailure;
        QString details = message;
        if (!suggestion.isEmpty())
            details += u' ' + suggestion;
        m_prompts.showNotice({tr("The unsaved changes to \u201c%1\u201d could not be restored.").arg(document->displayName()),
                              details + tr("\n\nThe file opened as last saved."), document, QString()});
    }
    return document;
}

Document *DocumentController::importAsNewDocument(const QString &path, ImportFormat format)
{
    const ImportPayload imported = runImporter(format, path);

    TextBundlePackage::Payload payload = TextBundlePackage::Payload::empty();
    payload.text = imported.scriptBody;
    payload.titlePage = imported.titlePage;
    payload.titleBlockAsRead = imported.titleBlockAsRead;
    payload.importedResources = imported.importedResources;
    if (format != ImportFormat::fountain) {
        const QString linkFormat = format == ImportFormat::highland ? SourceLink::highlandFormat()
                                                                    : SourceLink::fdxFormat();
        payload.sourceLink = SourceLink::make(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), linkFormat,
                                              imported.scriptBody);
    }
    payload.documentId = QUuid::createUuid();
    payload.createdAt = QDateTime::currentDateTimeUtc();
    payload.sidesHighlightColorHex = QStringLiteral("#FFCC0040");
    // "(Fountain Imported)" and the like only tell this window from the source's own; everything
    // that names the script (save and export names, report titles) takes the source's name.
    const QString sourceName = ImportNaming::suggestedName(
        ImportNaming::sourceFileName(QFileInfo(path).fileName(), QStringLiteral("Untitled")), QString());
    std::optional<CountedBody> counted;
    if (imported.bodyCounts)
        counted = CountedBody{imported.scriptBody, *imported.bodyCounts};
    Document *document = openPackageAsUntitled(payload, imported.suggestedName, sourceName, counted);
    // Told once its window is there, like anything set aside when a document opens, in a notice:
    // the file may have come with a launch or from another program, while the writer types
    // ahead, and an alert's OK would be pressed by their next Return or space, unread.
    if (imported.notice)
        m_prompts.showNotice({imported.notice->message, imported.notice->details, document, QString()});
    return document;
}

Document *DocumentController::openSampleDocument(const TextBundlePackage::Payload &payload, const QString &displayName)
{
    return openPackageAsUntitled(payload, displayName, QString());
}

Document *DocumentController::openPackageAsUntitled(const TextBundlePackage::Payload &payload,
                                                    const QString &displayName, const QString &suggestedSaveName,
                                                    const std::optional<CountedBody> &counted)
{
    // The untitled copy is read from the package a save would write, so it holds exactly what a
    // later open of the saved file gives, and the limits an open applies are applied to it. The
    // package stays in memory: written out and read back, it cost a long script's window a
    // tenth of its opening time. A body the import counted is not parsed again to be counted
    // when it reads back unchanged: the same text holds the same.
    FileNode package = TextBundlePackage::write(payload, applicationVersionString(), QDateTime::currentDateTimeUtc());
    package.setPreferredName(displayName);
    package.checkWritableNames(displayName);
    FileLimits::checkDocument(package, displayName);
    ScriptCounts counts;
    TolvexDocument value = TolvexDocument::read(ContentType::nativeDocument(), package, counted, &counts);

    value.suggestedSaveName = suggestedSaveName;
    auto *document = new Document(std::move(value), this);
    document->setScriptCounts(counts);
    document->setDisplayName(displayName);
    addDocument(document);
    return document;
}

Document *DocumentController::openOrImportDocument(const QString &path)
{
    if (const auto format = importFormat(QFileInfo(path).suffix()))
        return importAsNewDocument(path, *format);
    openDocument(path);
    return nullptr;
}

bool DocumentController::presentOpenPanel(const QString &title, const QList<ContentType> &types)
{
    const std::optional<QStringList> chosen = m_prompts.chooseFilesToOpen(title, types);
    if (!chosen)
        return false;
    for (const QString &path : *chosen) {
        const auto format = importFormat(QFileInfo(path).suffix());
        if (!format) {
            openDocument(path);
            continue;
        }
        try {
            importAsNewDocument(path, *format);
        } catch (const std::exception &error) {
            showError(error);
        }
    }
    return true;
}

void DocumentController::openDocumentCommand()
{
    if (!m_launchState || !m_launchState->launchCompleted)
        return;
    presentOpenPanel(QStringLiteral("Open"), {ContentType::nativeDocument(), ContentType::legacyNativeDocument()});
}

void DocumentController::importScreenplayCommand()
{
    presentOpenPanel(QStringLiteral("Import Screenplay"),
                     {ContentType::highland(), ContentType::fountain(), ContentType::fdx()});
}

bool DocumentController::save(Document *document)
{
    if (document->isUntitled())
        return saveAs(document);
    return saveAt(document, document->filePath());
}

bool DocumentController::saveAs(Document *document)
{
    // The panel returns the final name, extension included, having asked about replacing that
    // very file; the extension is added here only for a panel that did not (never the real one).
    QString suggested = document->filePath();
    if (suggested.isEmpty())
        suggested = document->value().suggestedSaveName.isEmpty() ? document->displayName()
                                                                   : document->value().suggestedSaveName;
    std::optional<QString> path = m_prompts.chooseSaveLocation(suggested);
    if (!path)
        return false;
    *path = withExtension(*path, ContentType::nativeDocument().extensions.value(0));
    return saveAt(document, *path);
}

bool DocumentController::saveAt(Document *document, const QString &path)
{
    QStringList notes;
    std::optional<std::pair<QString, QString>> failure;
    try {
        notes = document->saveTo(path);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    const QString name = document->displayName();
    const QPointer<Document> saved = document;
    // The keys pressed while the document was saved waited; they reach the script now, in
    // order, before anything the save has to say. Left for an alert's own loop, they were lost
    // on the window the alert blocks, or a space or Return among them pressed its button
    // before the writer saw it. What they do may close the document: only its name is used
    // after.
    deliverHeldInput();
    // A failure is told as any other outcome is, without taking the keys the writer types on
    // before having seen it: a space among them would press an alert's button unread.
    if (failure) {
        m_prompts.showNotice({.message = failure->first,
                              .details = failure->second,
                              .about = saved.data(),
                              .untilSavedAs = path,
                              .keptForNextStart = true});
        return false;
    }
    m_prompts.withdrawSaveFailures(saved.data(), path);
    tellFilesOnDisk(name, notes, saved.data());
    return true;
}

void DocumentController::tellFilesOnDisk(const QString &displayName, const QStringList &notes, const Document *about)
{
    if (notes.isEmpty())
        return;
    // What the save did to the files on disk stays true once Tolvex has ended.
    m_prompts.showNotice({.message = tr("\u201c%1\u201d was saved with its files as they now stand on disk.").arg(displayName),
                          .details = notes.join(u'\n'),
                          .about = about,
                          .keptForNextStart = true});
}

bool DocumentController::closeDocument(Document *document)
{
    if (!m_documents.contains(document))
        return true;
    if (settleEdits(document) == Settled::cancelled)
        return false;
    closeUnasked(document);
    return true;
}

DocumentController::Settled DocumentController::settleEdits(Document *document)
{
    // A save under way waits on a file being read with the window's events running; the
    // document it saves stays until it is done.
    if (document->isSaving())
        return Settled::cancelled;
    if (!document->isModified())
        return Settled::kept;
    switch (m_prompts.askToSaveChanges(document->displayName())) {
    case UserPrompts::SaveChoice::cancel:
        return Settled::cancelled;
    case UserPrompts::SaveChoice::discard:
        return Settled::discarded;
    case UserPrompts::SaveChoice::save:
        break;
    }
    const QPointer<Document> saved = document;
    if (!save(document) || !saved || !m_documents.contains(document))
        return Settled::cancelled;
    // Typed on while it was saved: the window stays with what was typed.
    return document->isModified() ? Settled::cancelled : Settled::kept;
}

void DocumentController::closeUnasked(Document *document)
{
    if (!m_documents.contains(document))
        return;
    if (Autosaver *autosaver = autosaverOf(document))
        autosaver->discard();
    removeDocument(document);
}

void DocumentController::setAutosaveDelays(int quietMilliseconds, int longestWaitMilliseconds)
{
    m_autosaveQuiet = quietMilliseconds;
    m_autosaveLongestWait = longestWaitMilliseconds;
    for (Document *document : std::as_const(m_documents)) {
        if (Autosaver *autosaver = autosaverOf(document))
            autosaver->setDelays(quietMilliseconds, longestWaitMilliseconds);
    }
}

Autosaver *DocumentController::autosaverOf(const Document *document)
{
    return document ? document->findChild<Autosaver *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void DocumentController::flushAutosaves()
{
    // The copies are written all at once, with the window's events running and the writer's
    // input held (a document may close meanwhile). What was typed during them reaches the script
    // once they are on disk, and is copied in turn: the quit asks its questions over a copy that
    // holds all.
    constexpr int mostRounds = 3;
    for (int round = 0; round < mostRounds; ++round) {
        QList<Autosaver *> autosavers;
        for (Document *document : std::as_const(m_documents)) {
            if (Autosaver *autosaver = autosaverOf(document))
                autosavers << autosaver;
        }
        Autosaver::saveNow(autosavers);
        deliverHeldInput();
        const bool typedMeanwhile = std::any_of(m_documents.cbegin(), m_documents.cend(), [](const Document *document) {
            const Autosaver *autosaver = autosaverOf(document);
            return autosaver && autosaver->hasPendingChanges() && !autosaver->isFailing();
        });
        if (!typedMeanwhile)
            return;
    }
}

QList<RecoverableDocument> DocumentController::recoverableDocuments()
{
    return m_recovery.pending();
}

std::optional<RecoverableDocument> DocumentController::newerRecoveryCopy(const QString &path)
{
    const QString canonical = canonicalPath(path);
    for (const RecoverableDocument &recovered : m_recovery.pending()) {
        if (!recovered.originalPath.isEmpty() && canonicalPath(recovered.originalPath) == canonical)
            return recovered;
    }
    return std::nullopt;
}

Document *DocumentController::restoreRecoveredDocument(const RecoverableDocument &recovered)
{
    TolvexDocument value;
    ScriptCounts counts;
    RecoveryCopy copy;
    QStringList notRecovered;
    bool originalOpen = false;
    try {
        copy = RecoveryCopy::readFrom(recovered.copyPath);
        // A package another program renamed or moved since its copy was taken is restored where
        // it went, its files with it: where it was, they are missing. Looking for it may walk its
        // disk: off the window's thread, whose events run meanwhile.
        if (copy.originalMayHaveMoved()) {
            QPromise<void> followed;
            const QFuture<void> done = followed.future();
            followed.start();
            std::thread looking([&copy, &followed] {
                try {
                    copy.followOriginal();
                } catch (...) {
                    // Not found after all: its files are looked for where it was, as before.
                }
                followed.finish();
            });
            waitWithEventsRunning(done);
            looking.join();   // also when the application was told to exit meanwhile
        }
        originalOpen = !copy.originalPath.isEmpty() && documentForPath(copy.originalPath);
        // Files the document left on disk come back from there; the package they are looked for
        // in is the one a save of the restored document replaces.
        QStringList droppedMaterials;
        notRecovered = copy.reattachFilesOnDisk(originalOpen ? QString() : copy.originalPath, &droppedMaterials);
        value = TolvexDocument::read(ContentType::nativeDocument(), copy.package, std::nullopt, &counts);
        // A material whose file is gone leaves the list with it, so that no save writes a record
        // of a file the package does not hold.
        std::erase_if(value.attachments.items, [&droppedMaterials](const Attachment &attachment) {
            return droppedMaterials.contains(attachment.filename);
        });
    } catch (const FileError &) {
        throw;   // unreadable just now; the copy stays for another try
    } catch (const FileLimitError &) {
        throw;   // whole, only past a limit: it stays where it is, never marked as damaged
    } catch (...) {
        // A copy that does not read back is kept aside, never opened over the document.
        m_recovery.setAside(recovered.copyPath);
        throw;
    }

    // Taken up from now on: whatever still offers it (the Start window beside a prompt that
    // restored it) stops doing so as the document is added.
    m_recovery.markLive(recovered.copyPath);
    auto *document = new Document(std::move(value), this);
    document->setScriptCounts(counts);
    if (!copy.originalPath.isEmpty() && !originalOpen)
        document->setFilePath(canonicalPath(copy.originalPath));
    else
        document->setDisplayName(originalOpen ? tr("%1 (Recovered)").arg(copy.displayName) : copy.displayName);
    // The recovered edits are not saved anywhere yet: the document is edited until it is.
    document->undoStack()->resetClean();
    addDocument(document);
    if (Autosaver *autosaver = autosaverOf(document)) {
        if (originalOpen) {
            // The open original writes its own copy; this one moves to a copy of its own.
            autosaver->takeOver(recovered.copyPath);
        } else {
            autosaver->adopt(recovered.copyPath);
        }
    }
    // Nothing to decide, and the writer may be typing in the restored script already: a notice.
    if (!notRecovered.isEmpty())
        m_prompts.showNotice({tr("Part of \u201c%1\u201d could not be recovered as it was.").arg(document->displayName()),
                              notRecovered.join(u'\n')
                                  + tr("\n\nThe script and everything else the recovery copy holds opened."),
                              document});
    return document;
}

void DocumentController::discardRecoveredDocument(const RecoverableDocument &recovered)
{
    m_recovery.remove(recovered.copyPath);
}

QStringList DocumentController::recentDocumentPaths() const
{
    return QSettings().value(QLatin1String(recentDocumentsKey)).toStringList();
}

void DocumentController::noteNewRecentDocument(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString canonical = canonicalPath(path);
    QStringList recent = recentDocumentPaths();
    recent.removeAll(canonical);
    recent.prepend(canonical);
    while (recent.size() > maximumRecentDocuments)
        recent.removeLast();
    QSettings().setValue(QLatin1String(recentDocumentsKey), recent);
}

Document *DocumentController::documentForPath(const QString &path) const
{
    const QString canonical = canonicalPath(path);
    for (Document *document : m_documents) {
        if (!document->isUntitled() && canonicalPath(document->filePath()) == canonical)
            return document;
    }
    return nullptr;
}

void DocumentController::addDocument(Document *document)
{
    m_documents.append(document);
    auto *autosaver = new Autosaver(document, m_recovery);
    autosaver->setDelays(m_autosaveQuiet, m_autosaveLongestWait);
    if (!document->isUntitled())
        noteNewRecentDocument(document->filePath());
    // A first save, a Save As or a move gives the document a new file: it joins the recent list.
    connect(document, &Document::filePathChanged, this, [this](const QString &path) { noteNewRecentDocument(path); });
    emit documentAdded(document);
    emit documentsChanged();
    // Told once its window is there, so that the writer sees which document it is about; in a
    // notice, as there is nothing to decide and the first keys typed belong to the script.
    const QStringList &setAside = document->value().setAside;
    if (!setAside.isEmpty())
        m_prompts.showNotice({tr("Part of \u201c%1\u201d was set aside.").arg(document->displayName()),
                              setAside.join(u'\n')
                                  + tr("\n\nWhat was set aside is kept inside the document as it was (its name "
                                       "followed by \u201c.corrupt\u201d); the script and everything else opened."),
                              document});
}

void DocumentController::removeDocument(Document *document)
{
    m_documents.removeAll(document);
    disconnect(document, nullptr, this, nullptr);
    emit documentRemoved(document);
    emit documentsChanged();
    document->deleteLater();
}

void DocumentController::showError(const std::exception &error)
{
    const auto [message, suggestion] = errorText(error);
    m_prompts.showError(message, suggestion);
}

std::pair<QString, QString> DocumentController::errorText(const std::exception &error)
{
    if (const auto *documentError = dynamic_cast<const DocumentError *>(&error))
        return {documentError->message(), documentError->recoverySuggestion()};
    if (const auto *importError = dynamic_cast<const ImportError *>(&error))
        return {importError->message(), {}};
    if (const auto *fileError = dynamic_cast<const FileError *>(&error))
        return {fileError->message(), {}};
    if (const auto *decodingError = dynamic_cast<const DecodingError *>(&error))
        return {decodingError->message(), {}};
    // Any other failure (memory ran out, a library's own error) is told in words of the
    // application: its text is for developers, not for the writer.
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return {tr("There is not enough memory for this file."), tr("Close other documents or applications and try again.")};
    return {tr("The operation could not be completed."), {}};
}

} // namespace tolvex
