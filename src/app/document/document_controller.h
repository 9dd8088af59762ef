// Opens, creates, imports, saves and closes documents, keeps the recent-documents list, and holds
// File > Open back until the launch has settled.
#pragma once

#include "app/document/recovery_store.h"
#include "document/script_counts.h"
#include "document/text_bundle_package.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tolvex {

class Autosaver;
class Document;
class KeysTypedAhead;
class UserPrompts;
struct ContentType;

/// The foreign formats that are imported into a new untitled document, never opened in place.
enum class ImportFormat { highland, fountain, fdx };

/// The format a file extension (any letter case) names; nothing for native documents, unknown
/// extensions and no extension, which are opened natively.
[[nodiscard]] std::optional<ImportFormat> importFormat(const QString &pathExtension);

/// The extensions (lower case, without the dot) that importFormat maps to `format`, the
/// format's own first: Fountain is also imported from ".txt" and ".md".
[[nodiscard]] QStringList importExtensions(ImportFormat format);

/// The import format of a content type; nothing for the native and other types.
[[nodiscard]] std::optional<ImportFormat> importFormat(const ContentType &type);

/// Flags of the launch sequence that the controller reads and sets.
struct LaunchState
{
    bool launchCompleted = false;      ///< File > Open does nothing until this is set
    bool fileOpenedAtLaunch = false;   ///< set by every open by path
    bool askingAboutRecovery = false;  ///< an open waits for the answer about a file's recovery copy
};

class DocumentController : public QObject
{
    Q_OBJECT

public:
    static constexpr int maximumRecentDocuments = 10;
    static constexpr const char *recentDocumentsKey = "recentDocuments";

    /// `prompts` answers every question and shows every alert; it must outlive the controller.
    explicit DocumentController(UserPrompts &prompts, QObject *parent = nullptr);
    ~DocumentController() override;

    [[nodiscard]] const QList<Document *> &documents() const { return m_documents; }
    [[nodiscard]] UserPrompts &prompts() const { return m_prompts; }

    void setLaunchState(LaunchState *state) { m_launchState = state; }
    [[nodiscard]] LaunchState *launchState() const { return m_launchState; }

    /// A new untitled document with an empty script.
    Document *newDocument();

    /// Opens the native document at `path` and shows it; a document already open is shown
    /// again instead of being read twice. When an earlier session left a recovery copy of it
    /// newer than the file, the person is asked whether to restore that instead. Marks that a
    /// file was opened. A failure is shown as
    /// an alert and gives nullptr, as does a question left unanswered because Tolvex quits.
    Document *openDocument(const QString &path);
    /// As openDocument, but a failure is thrown rather than shown, for a caller that gathers the
    /// failures of several files into one alert. Gives nullptr, opening nothing, when the
    /// question about a recovery copy was left unanswered because Tolvex quits.
    Document *openDocumentOrThrow(const QString &path);

    /// Converts a foreign file into a native package in the temporary folder, opens that as an
    /// untitled document named after the source and removes the package. The source is only
    /// read. Throws the read, importer and package errors unchanged.
    Document *importAsNewDocument(const QString &path, ImportFormat format);

    /// Imports a foreign file (returning the new document; import errors are thrown) or opens a
    /// native one (returning nullptr; its failure is shown as an alert).
    Document *openOrImportDocument(const QString &path);

    /// An open panel for several files of `types`; each chosen file is opened or imported by
    /// its extension, a failed import showing its own alert. False when cancelled.
    bool presentOpenPanel(const QString &title, const QList<ContentType> &types);

    /// File > Open: the panel "Open" for native documents, only once the launch has settled.
    void openDocumentCommand();
    /// File > Import Screenplay...: the panel "Import Screenplay" for Highland, Fountain and FDX.
    void importScreenplayCommand();

    /// The built-in sample, with a fresh identity at every call.
    [[nodiscard]] static TextBundlePackage::Payload samplePayload();
    /// Opens `payload` as an untitled document named `displayName`, through a temporary
    /// package as an import does. Throws the package errors.
    Document *openSampleDocument(const TextBundlePackage::Payload &payload, const QString &displayName);

    /// Saves to the document's file, or asks where when it has none. False when cancelled or
    /// failed (the failure is shown).
    bool save(Document *document);
    /// Asks where and saves there. False when cancelled or failed.
    bool saveAs(Document *document);
    /// Closes the document, asking first whether to save an edited one. False when the person
    /// cancelled, the save failed or one is under way; the document then stays open.
    bool closeDocument(Document *document);
    /// What the writer settled for an edited document about to close.
    enum class Settled {
        kept,        ///< nothing left unsaved: saved just now, or never edited
        discarded,   ///< its edits are to be left
        cancelled,   ///< the person cancelled, or the save failed or is under way
    };
    /// Asks whether to save an edited document and saves it when told to; the document stays
    /// open whatever the answer, so that a close asking about several can still be called off.
    Settled settleEdits(Document *document);
    /// Closes the document without asking: edits it still holds are lost.
    void closeUnasked(Document *document);

    /// Existing and missing alike, most recent first.
    [[nodiscard]] QStringList recentDocumentPaths() const;
    void noteNewRecentDocument(const QString &path);

    /// The open document whose file is `path`, if any.
    [[nodiscard]] Document *documentForPath(const QString &path) const;

    /// Every document gets an autosaver with these delays (tests shorten them).
    void setAutosaveDelays(int quietMilliseconds, int longestWaitMilliseconds);
    /// The autosaver keeping `document`'s recovery copy.
    [[nodiscard]] static Autosaver *autosaverOf(const Document *document);
    /// Writes the recovery copy of every edited document now (before quitting), all at once;
    /// returns once each is on disk or has failed.
    void flushAutosaves();

    /// Where the recovery copies of untitled documents go and are looked for.
    [[nodiscard]] RecoveryStore &recoveryStore() { return m_recovery; }

    /// Recovery copies left by an earlier session that are newer than their documents.
    [[nodiscard]] QList<RecoverableDocument> recoverableDocuments();
    /// Opens a recovery copy as an edited document: under its package's path when that document
    /// is not open already (so a save writes over it), else untitled. The package on disk is not
    /// touched. A damaged copy is set aside and its error thrown.
    Document *restoreRecoveredDocument(const RecoverableDocument &recovered);
    /// Deletes a recovery copy the person chose not to keep.
    void discardRecoveredDocument(const RecoverableDocument &recovered);

    /// A modal alert made from a thrown error: its message and its recovery suggestion.
    void showError(const std::exception &error);
    /// What that alert says: the message and the recovery suggestion (empty when none).
    [[nodiscard]] static std::pair<QString, QString> errorText(const std::exception &error);

signals:
    void documentAdded(tolvex::Document *document);
    void documentRemoved(tolvex::Document *document);
    /// An already-open document was asked for again: its windows should come forward.
    void showRequested(tolvex::Document *document);
    void documentsChanged();
    /// The keys typed while the question about `opened`'s recovery copy waited, to be typed
    /// into it, or where they were going when the question came; `opened` is null when the
    /// answer opened nothing. Sent once the answered open is done, while `keys` still holds
    /// what is typed, for the keys typed until the window that came up has the keyboard.
    void keysTypedWhileAsking(tolvex::Document *opened, tolvex::KeysTypedAhead &keys);
    /// The writer pressed Quit's key while the question about a recovery copy waited: the
    /// question is gone unanswered, and Tolvex is to quit as from its menu.
    void quitAskedWhileAsking();

private:
    /// The recovery copy an earlier session left of the package at `path`, newer than it.
    [[nodiscard]] std::optional<RecoverableDocument> newerRecoveryCopy(const QString &path);
    /// Saves `document` to `path` and says what the save found or why it failed, once what the
    /// writer typed meanwhile has reached the script. False when it failed.
    bool saveAt(Document *document, const QString &path);
    /// Tells what a save of the document named `displayName` (`about`, while it is open) found
    /// of the files it left on disk, when anything.
    void tellFilesOnDisk(const QString &displayName, const QStringList &notes, const Document *about);
    void addDocument(Document *document);
    void removeDocument(Document *document);
    /// `counted` is the body as the importer counted it, which the read need not count again.
    Document *openPackageAsUntitled(const TextBundlePackage::Payload &payload, const QString &displayName,
                                    const QString &suggestedSaveName,
                                    const std::optional<CountedBody> &counted = std::nullopt);

    UserPrompts &m_prompts;
    RecoveryStore m_recovery;
    int m_autosaveQuiet;
    int m_autosaveLongestWait;
    LaunchState *m_launchState = nullptr;
    QList<Document *> m_documents;
};

} // namespace tolvex
