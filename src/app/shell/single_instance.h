// One Tolvex per person: a later launch hands the files it was given to the running instance
// over a local socket and exits, so a file opened from the file manager joins the open windows.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tolvex {

class SingleInstance : public QObject
{
    Q_OBJECT

public:
    /// A launch message larger than this is refused; no list of files comes near it.
    static constexpr qint64 maximumMessageBytes = qint64(4) * 1024 * 1024;

    /// `serverName` is a socket path or a name Qt places in its temporary folder.
    explicit SingleInstance(QString serverName = defaultServerName(), QObject *parent = nullptr);

    /// "tolvex.socket" in the person's runtime folder (only they can reach it).
    [[nodiscard]] static QString defaultServerName();

    /// Makes `path` absolute against the working folder, and a "file:" URL a local path, so the
    /// running instance (with its own working folder) finds the same file.
    [[nodiscard]] static QString absoluteArgumentPath(const QString &path);

    /// Hands `paths` (absolute; may be empty) to the running instance. True once it has
    /// acknowledged them: this process has nothing left to do. False when none answers.
    [[nodiscard]] bool handOver(const QStringList &paths, int timeoutMilliseconds = 5000) const;

    /// Starts taking the launches that follow. A socket left behind by an instance that ended
    /// without cleaning up is replaced; false when another instance answers on the name (it
    /// won a race with this launch) or the name cannot be taken.
    bool listen();

    [[nodiscard]] bool isListening() const { return m_server.isListening(); }
    [[nodiscard]] QString serverName() const { return m_serverName; }

signals:
    /// A later launch asked for these files, absolute, in its order; empty when it named none.
    /// Emitted after that launch has been answered, so it may exit while the files open.
    void launched(const QStringList &paths);

private:
    void acceptConnections();
    [[nodiscard]] bool isAnswering() const;

    QString m_serverName;
    QLocalServer m_server;
};

} // namespace tolvex
