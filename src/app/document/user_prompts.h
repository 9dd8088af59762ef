// The questions the application asks a person (which files, where to save, whether to keep
// changes) and the alerts it shows, behind one interface so tests can answer them.
#pragma once

#include "document/content_type.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tolvex {

class UserPrompts
{
public:
    enum class SaveChoice { save, discard, cancel };

    virtual ~UserPrompts() = default;

    /// An open panel titled `title` allowing several files of `types`; empty when cancelled.
    [[nodiscard]] virtual std::optional<QStringList> chooseFilesToOpen(const QString &title,
                                                                      const QList<ContentType> &types) = 0;
    /// A save panel offering `suggestedName`; nothing when cancelled.
    [[nodiscard]] virtual std::optional<QString> chooseSaveLocation(const QString &suggestedName) = 0;
    /// A save panel for an exported file, titled `title`, showing `message`, offering
    /// `suggestedName` (with its extension) among files of `filter` ("MPEG-4 audio (*.m4a)");
    /// nothing when cancelled. By default the document save panel answers.
    [[nodiscard]] virtual std::optional<QString> chooseExportLocation(const QString &title, const QString &message,
                                                                      const QString &suggestedName,
                                                                      const QString &filter)
    {
        (void)title;
        (void)message;
        (void)filter;
        return chooseSaveLocation(suggestedName);
    }
    /// "Save changes?" for the document named `displayName`.
    [[nodiscard]] virtual SaveChoice askToSaveChanges(const QString &displayName) = 0;
    /// A modal alert: the error's message and its recovery suggestion.
    virtual void showError(const QString &message, const QString &informativeText = {}) = 0;
    /// Whether to delete the unsaved changes recovered for `displayName`. Agrees unless a
    /// person is asked.
    [[nodiscard]] virtual bool confirmDiscardRecovered(const QString &displayName)
    {
        (void)displayName;
        return true;
    }
};

/// The real dialogs: QFileDialog and QMessageBox, application-modal.
class DialogPrompts : public UserPrompts
{
public:
    [[nodiscard]] std::optional<QStringList> chooseFilesToOpen(const QString &title,
                                                              const QList<ContentType> &types) override;
    [[nodiscard]] std::optional<QString> chooseSaveLocation(const QString &suggestedName) override;
    [[nodiscard]] std::optional<QString> chooseExportLocation(const QString &title, const QString &message,
                                                              const QString &suggestedName,
                                                              const QString &filter) override;
    [[nodiscard]] SaveChoice askToSaveChanges(const QString &displayName) override;
    void showError(const QString &message, const QString &informativeText) override;
    [[nodiscard]] bool confirmDiscardRecovered(const QString &displayName) override;
};

} // namespace tolvex
