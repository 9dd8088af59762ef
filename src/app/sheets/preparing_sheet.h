// The sheet that opens at a command whose own sheet waits for the script to be read: it takes the
// writer's keys at the command, as the sheet would have, says what it prepares, and gives way to
// that sheet when it is ready. No key presses a button on it; Cancel (or Escape) gives up the
// command.
#pragma once

#include <QDialog>

namespace tolvex {

class PreparingSheet : public QDialog
{
    Q_OBJECT

public:
    /// Titled `title`, the name of what the command `command` opens.
    PreparingSheet(const QString &title, const QString &command, QWidget *parent = nullptr);

    [[nodiscard]] const QString &command() const { return m_command; }
    /// Whether it has given way or been cancelled.
    [[nodiscard]] bool hasClosed() const { return m_closed; }

    /// Closes it for the sheet it stood in for; unlike Cancel, the command goes on.
    void giveWay();
    /// Closes it once: giving way while it is being cancelled (or the other way) does nothing.
    void done(int result) override;

private:
    QString m_command;
    bool m_closed = false;
};

} // namespace tolvex
