// Shared pieces of the application tests: scripted answers to every question the application
// asks a person, and a fixture that starts each test from empty settings.
#pragma once

#include "app/document/user_prompts.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace tolvex::testing {

/// Answers in the order queued; records every alert. An unanswered question, an empty file list
/// and an empty save location cancel.
class ScriptedPrompts : public UserPrompts
{
public:
    std::deque<QStringList> filesToOpen;
    std::deque<QString> saveLocations;
    std::deque<SaveChoice> saveChoices;
    QStringList openPanelTitles;
    QStringList errors;
    QStringList errorDetails;   ///< the informative text under each alert
    int saveQuestions = 0;

    std::optional<QStringList> chooseFilesToOpen(const QString &title, const QList<ContentType> &) override
    {
        openPanelTitles << title;
        if (filesToOpen.empty())
            return std::nullopt;
        const QStringList answer = filesToOpen.front();
        filesToOpen.pop_front();
        if (answer.isEmpty())
            return std::nullopt;
        return answer;
    }
    std::optional<QString> chooseSaveLocation(const QString &) override
    {
        if (saveLocations.empty())
            return std::nullopt;
        const QString answer = saveLocations.front();
        saveLocations.pop_front();
        if (answer.isEmpty())
            return std::nullopt;
        return answer;
    }
    SaveChoice askToSaveChanges(const QString &) override
    {
        ++saveQuestions;
        if (saveChoices.empty())
            return SaveChoice::cancel;
        auto answer = saveChoices.front();
        saveChoices.pop_front();
        return answer;
    }
    void showError(const QString &message, const QString &details) override
    {
        errors << message;
        errorDetails << details;
    }
};

/// Empty settings and a scratch folder for each test.
class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().clear();
        ASSERT_TRUE(scratch.isValid());
    }

    [[nodiscard]] QString writeFile(const QString &name, const QByteArray &contents) const
    {
        const QString path = QDir(scratch.path()).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "cannot write " << path.toStdString();
        file.write(contents);
        return path;
    }

    QTemporaryDir scratch;
    ScriptedPrompts prompts;
};

} // namespace tolvex::testing
