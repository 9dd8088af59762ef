// The window's AI reader commands: the script report, the deep read, the Reader and the AI
// reports, each shown as a sheet with what it needs, its results written into the document.
#pragma once

#include "app/workspace/window_action_group.h"

#include <QDialog>
#include <QPointer>

#include <functional>

namespace tolvex {

class AskTolvexView;
struct GroundingPack;

class AnalysisActions : public WindowActionGroup
{
    Q_OBJECT

public:
    explicit AnalysisActions(WindowContext *window);

    [[nodiscard]] QStringList commands() const override;
    bool handleCommand(const QString &name) override;
    [[nodiscard]] bool readsCaches(const QString &) const override { return true; }
    [[nodiscard]] QString sheetTitle(const QString &name) const override;

    /// The pack of the window's document as its caches stand now.
    [[nodiscard]] GroundingPack groundingPack() const;

private:
    void openCoverage();
    void openDeepRead();
    void openAskTolvex();
    void openAIReports();
    /// Closes `sheet`, then on the next turn shows `markdown` drawn in the theme `themeId` in the
    /// window's report preview.
    void exportAfterClosing(QDialog *sheet, const QString &markdown, const QString &title, const QString &themeId);
    [[nodiscard]] static QString markdownThemeId();
    /// Tells the failure of a deep read no open panel showed, over this window while it lasts.
    [[nodiscard]] std::function<bool(const QString &)> unseenDeepReadFailure();

    QPointer<AskTolvexView> m_reader;
};

} // namespace tolvex
