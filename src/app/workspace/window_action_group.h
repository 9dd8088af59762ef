// A group of menu commands that one document window carries out, kept in its own small object
// so that a feature adds a group rather than growing the window.
#pragma once

#include "app/workspace/window_context.h"

#include <QObject>
#include <QStringList>

namespace tolvex {

class WindowActionGroup : public QObject
{
    Q_OBJECT

public:
    explicit WindowActionGroup(WindowContext *window);
    ~WindowActionGroup() override;

    /// The "tolvex." command names this group carries out. The menu enables a command only
    /// while some group (or the window itself) claims it.
    [[nodiscard]] virtual QStringList commands() const = 0;
    /// Carries out `name`, one of `commands()`, for the window; returns whether it acted.
    virtual bool handleCommand(const QString &name) = 0;
    /// Whether `name` reads the window's caches: the window runs it once they are current
    /// (`WindowContext::whenDerivedCurrent`), rather than rebuilding them on its thread first.
    [[nodiscard]] virtual bool readsCaches(const QString &name) const
    {
        Q_UNUSED(name);
        return false;
    }
    /// Which script the caches `name` reads when it waits for them are to be made from.
    [[nodiscard]] virtual CachesFor cachesFor(const QString &name) const
    {
        Q_UNUSED(name);
        return CachesFor::theChoice;
    }
    /// The title of the sheet or window `name` opens, empty for a command that opens none: when
    /// it waits for the caches, a sheet of that title opens at the command in its place
    /// (`WindowContext::openWhenDerivedCurrent`).
    [[nodiscard]] virtual QString sheetTitle(const QString &name) const
    {
        Q_UNUSED(name);
        return {};
    }

protected:
    /// The window, or null once it is gone.
    [[nodiscard]] WindowContext *window() const { return m_window.get(); }

private:
    WindowContextPointer m_window;
};

} // namespace tolvex
