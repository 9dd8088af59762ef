// A file to import and a controller to import it with, shared by the import stages.
#pragma once

#include "app/document/document_controller.h"
#include "app/document/user_prompts.h"

#include <QTemporaryDir>

#include <cstdio>

namespace tolvex::bench {

/// Answers nothing; a failed import is told on the terminal, where the bench's reader sees it.
class SilentPrompts : public UserPrompts
{
public:
    std::optional<QStringList> chooseFilesToOpen(const QString &, const QList<ContentType> &) override { return {}; }
    std::optional<QString> chooseSaveLocation(const QString &) override { return {}; }
    SaveChoice askToSaveChanges(const QString &) override { return SaveChoice::discard; }
    void showError(const QString &message, const QString &) override
    {
        std::fprintf(stderr, "import: %s\n", qPrintable(message));
    }
};

/// A scratch folder holding the file `fileName` (the stage writes it), and a controller whose
/// recovery copies stay in that folder.
struct ImportFixture
{
    QTemporaryDir folder;
    QString path;
    SilentPrompts prompts;
    DocumentController controller{prompts};

    explicit ImportFixture(const QString &fileName) : path(folder.filePath(fileName))
    {
        controller.recoveryStore().setFolder(folder.filePath(QStringLiteral("Recovery")));
    }
};

} // namespace tolvex::bench
