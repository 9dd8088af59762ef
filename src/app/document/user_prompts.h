// The questions the application asks a person (which files, where to save, whether to keep
// changes) and the alerts it shows, behind one interface so tests can answer them.
#pragma once

#include "document/content_type.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace tolvex {

class Document;
class KeysTypedAhead;

/// A save panel for one kind of file. The answer is the final path, extension included: the
/// panel adds a missing extension before it asks whether to replace an existing file, so the
/// question is always asked for the file that will be written.
struct ExportPanel
{
    QString title;           ///< "Export Fountain"
    QString suggestedName;   ///< the name field's text, extension included
    QString extension;       ///< without the dot: "fountain"
    QString typeName;        ///< "Fountain screenplay"
    QString optionLabel;     ///< a check box under the panel when not empty
    bool optionChecked = false;
    QString message;         ///< what is being saved, shown as the panel's help when not empty
};

struct ExportChoice
{
    QString path;
    bool optionChecked = false;
};

/// An open panel for one file of the listed extensions.
struct OpenPanel
{
    QString title;
    QString message;
    QStringList extensions;   ///< without the dot
    QString typeName;
    QString folder;           ///< shown first; the home folder when empty
};

/// What a finished step has to tell that asks nothing: a save's outcome, its errors too.
struct Notice
{
    QString message;
    QString details;
    /// The document it speaks of; none for the application's own.
    const Document *about = nullptr;
    /// The file a save of the document could not write: the notice is no longer true once the
    /// document is saved under that file's name. Empty for a notice that stays true.
    QString untilSavedAs = {};
    /// The name of the document it speaks of when that is not open (a notice kept from the run
    /// before): its title names it.
    QString subject = {};
    /// Still true, and told nowhere else, once Tolvex has ended (what a save did to the files on
    /// disk, words typed into no script): kept for the next start when Tolvex is made to end
    /// before it is read. A notice about what a window was doing (a reading, an export) goes
    /// with the session.
    bool keptForNextStart = false;
};

/// How a question that may come while the writer types ended.
enum class QuestionEnd {
    answered,
    quitAsked,           ///< the writer pressed Quit's key while it waited
    applicationEnding,   ///< Tolvex was made to end (a signal) before anyone answered
};

/// A question with two answers, the first of which goes ahead.
struct Question
{
    QString message;
    QString informativeText;
    QString acceptLabel;   ///< "Replace"
    QString rejectLabel;   ///< "Keep My Version"; the default button
    /// The question may come up while the writer types ahead (a launch naming a file): no key
    /// typed answers it. Its answers are clicked, or taken with Alt and their first letter.
    bool mayComeWhileTyping = false;
    /// Where the keys typed while such a question waits are kept, for the script the answer
    /// opens; left empty when the question ends unanswered. None: they go nowhere.
    KeysTypedAhead *typedMeanwhile = nullptr;
    /// Told how the question ended when it ended without an answer; left as it was otherwise.
    QuestionEnd *ended = nullptr;
};

class UserPrompts
{
public:
    enum class SaveChoice { save, discard, cancel };
    /// Draws every page on the printer the person chose; false when printing failed.
    using PrintJob = std::function<bool(QPrinter &)>;

    virtual ~UserPrompts() = default;

    /// An open panel titled `title` allowing several files of `types`; empty when cancelled.
    [[nodiscard]] virtual std::optional<QStringList> chooseFilesToOpen(const QString &title,
                                                                      const QList<ContentType> &types) = 0;
    /// A save panel offering `suggestedName`, a name or the path of the saved document (the panel
    /// then opens in its folder); nothing when cancelled.
    [[nodiscard]] virtual std::optional<QString> chooseSaveLocation(const QString &suggestedName) = 0;
    /// "Save changes?" for the document named `displayName`.
    [[nodiscard]] virtual SaveChoice askToSaveChanges(const QString &displayName) = 0;
    /// A modal alert: the error's message and its recovery suggestion.
    virtual void showError(const QString &message, const QString &informativeText = {}) = 0;
    /// What a finished step has to tell that asks nothing (a save that took files as another
    /// program left them, or a save that failed): shown without taking the keyboard, so the keys
    /// the writer is still typing reach the script, and none of them closes it unread. A person
    /// closes it with its button. Scripted prompts take it as an alert.
    virtual void showNotice(const Notice &notice) { showError(notice.message, notice.details); }
    /// `document` has just been saved as `path`: a notice still saying it could not be saved
    /// under that name (Notice::untilSavedAs) is taken away; notices of other documents, of
    /// other names and of other things stay.
    virtual void withdrawSaveFailures(const Document *document, const QString &path)
    {
        (void)document;
        (void)path;
    }
    /// Where to write an export; nothing when cancelled (as is every panel nobody answers).
    [[nodiscard]] virtual std::optional<ExportChoice> chooseExportLocation(const ExportPanel &panel)
    {
        (void)panel;
        return std::nullopt;
    }
    /// One existing file to read; nothing when cancelled.
    [[nodiscard]] virtual std::optional<QString> chooseFileToOpen(const OpenPanel &panel)
    {
        (void)panel;
        return std::nullopt;
    }
    /// The print dialog titled for `jobTitle`, offering pages 1 to `pageCount` to choose from;
    /// runs `job` on the chosen printer, whose page ranges hold the pages chosen (none for all).
    /// Returns false when the dialog was cancelled or the job failed.
    virtual bool print(const QString &jobTitle, int pageCount, const PrintJob &job)
    {
        (void)jobTitle;
        (void)pageCount;
        (void)job;
        return false;
    }
    /// Whether to delete the unsaved changes recovered for `displayName`, a copy of the script
    /// that opens with `opening` (empty when it prints nothing). Agrees unless a person is asked.
    [[nodiscard]] virtual bool confirmDiscardRecovered(const QString &displayName, const QString &opening)
    {
        (void)displayName;
        (void)opening;
        return true;
    }
    /// Whether to go ahead; an unanswered question does not.
    [[nodiscard]] virtual bool ask(const Question &question)
    {
        (void)question;
        return false;
    }
};

/// `path` with `.extension` added unless it already ends so (compared without case).
[[nodiscard]] QString withExtension(const QString &path, const QString &extension);

} // namespace tolvex
