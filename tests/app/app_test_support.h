// Shared pieces of the application tests: scripted answers to every question the application
// asks a person, and a fixture that starts each test from empty settings.
#pragma once

#include "app/document/recovery_store.h"
#include "app/document/user_prompts.h"
#include "document/recovery_copy.h"
#include "document/tolvex_document.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPageRanges>
#include <QPrinter>
#include <QSettings>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace tolvex::testing {

/// Answers in the order queued; records every alert. An unanswered question, an empty file list
/// and an empty save location cancel.
class ScriptedPrompts : public UserPrompts
{
public:
    std::deque<QStringList> filesToOpen;
    std::deque<QString> saveLocations;
    QStringList saveSuggestions;   ///< the name each save panel offered
    std::deque<SaveChoice> saveChoices;
    QStringList openPanelTitles;
    QStringList errors;
    QStringList errorDetails;   ///< the informative text under each alert
    int saveQuestions = 0;
    /// Export panels answer in order; an empty path cancels. `exportOption` answers the panel's
    /// check box (its shown state when unset).
    std::deque<QString> exportLocations;
    std::optional<bool> exportOption;
    std::vector<ExportPanel> exportPanels;
    std::deque<QString> filesToRead;
    std::vector<OpenPanel> openPanels;
    /// Print dialogs print to this PDF file; an empty path cancels.
    QString printToPdf;
    QStringList printTitles;
    /// The pages chosen in the print dialog (none: print all), and the page count each dialog
    /// offered.
    QPageRanges printPages;
    std::vector<int> printPageCounts;
    /// Runs while the print dialog is up: what the window shows behind it.
    std::function<void()> whilePrinting;
    /// Questions answer in order; an unanswered one does not go ahead.
    std::deque<bool> answers;
    std::vector<Question> questions;
    /// Runs while a question is up, as the events a real alert's own loop runs meanwhile.
    std::function<void()> whileAsking;
    /// Runs while an alert is up: what the window shows behind it.
    std::function<void()> whileAlerting;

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
    std::optional<QString> chooseSaveLocation(const QString &suggestedName) override
    {
        saveSuggestions << suggestedName;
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
        if (whileAlerting)
            whileAlerting();
    }
    /// Recorded with the alerts, and counted: a failure that must take no keys is told apart.
    void showNotice(const Notice &notice) override
    {
        ++notices;
        showError(notice.message, notice.details);
    }
    int notices = 0;
    std::optional<ExportChoice> chooseExportLocation(const ExportPanel &panel) override
    {
        exportPanels.push_back(panel);
        if (exportLocations.empty())
            return std::nullopt;
        const QString answer = exportLocations.front();
        exportLocations.pop_front();
        if (answer.isEmpty())
            return std::nullopt;
        return ExportChoice{withExtension(answer, panel.extension), exportOption.value_or(panel.optionChecked)};
    }
    std::optional<QString> chooseFileToOpen(const OpenPanel &panel) override
    {
        openPanels.push_back(panel);
        if (filesToRead.empty())
            return std::nullopt;
        const QString answer = filesToRead.front();
        filesToRead.pop_front();
        if (answer.isEmpty())
            return std::nullopt;
        return answer;
    }
    bool print(const QString &jobTitle, int pageCount, const PrintJob &job) override
    {
        printTitles << jobTitle;
        printPageCounts.push_back(pageCount);
        if (whilePrinting)
            whilePrinting();
        if (printToPdf.isEmpty())
            return false;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printToPdf);
        printer.setPageRanges(printPages);
        return job(printer);
    }
    bool ask(const Question &question) override
    {
        questions.push_back(question);
        if (whileAsking)
            whileAsking();
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

/// The recovery copy of `unsaved` that a session ending without saving leaves beside the package
/// at `path`, taken a minute after the package was saved (so it is offered); returns its path.
inline QString writeNewerRecoveryCopy(const QString &path, const TolvexDocument &unsaved)
{
    RecoveryCopy copy;
    copy.originalPath = QFileInfo(path).canonicalFilePath();
    copy.displayName = QFileInfo(path).completeBaseName();
    copy.savedAt = QDateTime::currentDateTimeUtc().addSecs(60);
    copy.package = unsaved.fileNode(std::nullopt);
    const QString copyPath = RecoveryStore::copyPathBeside(path);
    copy.writeTo(copyPath);
    return copyPath;
}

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

/// Puts the caret at `position` and types `text` key by key, Return for each line break, as a
/// writer types it.
inline void typeAt(QTextEdit *editor, qsizetype position, const QString &text)
{
    QTextCursor caret = editor->textCursor();
    caret.setPosition(int(position));
    editor->setTextCursor(caret);
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(editor, Qt::Key_Return);
        else
            QTest::keyClicks(editor, QString(c));
    }
}

} // namespace tolvex::testing
