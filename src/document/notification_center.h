// The process's default notification centre: named notifications posted by values that have no
// identity of their own, heard by whoever listens.
#pragma once

#include <QObject>
#include <QString>

namespace tolvex {

class NotificationCenter : public QObject
{
    Q_OBJECT

public:
    /// The one centre of the process.
    [[nodiscard]] static NotificationCenter &defaultCenter();

    /// Emits `posted(name)`; receivers on the posting thread run before this returns.
    void post(const QString &name);

signals:
    void posted(const QString &name);

private:
    NotificationCenter() = default;
};

} // namespace tolvex
