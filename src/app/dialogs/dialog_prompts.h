// The application's own answers to the questions of `UserPrompts`: file panels, print dialog and
// alerts shown to a person. Tests answer the same questions with scripted prompts instead.
#pragma once

#include "app/document/user_prompts.h"

namespace tolvex {

/// The real dialogs: QFileDialog and QMessageBox, application-modal.
class DialogPrompts : public UserPrompts
{
public:
    [[nodiscard]] std::optional<QStringList> chooseFilesToOpen(const QString &title,
                                                              const QList<ContentType> &types) override;
    [[nodiscard]] std::optional<QString> chooseSaveLocation(const QString &suggestedName) override;
    [[nodiscard]] SaveChoice askToSaveChanges(const QString &displayName) override;
    void showError(const QString &message, const QString &informativeText) override;
    void showNotice(const Notice &notice) override;
    void withdrawSaveFailures(const Document *document, const QString &path) override;
    [[nodiscard]] std::optional<ExportChoice> chooseExportLocation(const ExportPanel &panel) override;
    [[nodiscard]] std::optional<QString> chooseFileToOpen(const OpenPanel &panel) override;
    bool print(const QString &jobTitle, int pageCount, const PrintJob &job) override;
    [[nodiscard]] bool confirmDiscardRecovered(const QString &displayName, const QString &opening) override;
    [[nodiscard]] bool ask(const Question &question) override;
};

} // namespace tolvex
