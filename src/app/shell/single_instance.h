// One Tolvex per person: a later launch hands the files it was given to the running instance
// over a local socket and exits, so a file opened from the file manager joins the open windows.
#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <memory>

namespace tolvex {

class SingleInstance : public QObject
{
    Q_OBJECT

public:
    /// A launch message larger than this is refused; no list of files comes near it.
    static constexpr qint64 maximumMessageBytes = qint64(4) * 1024 * 1024;

    /// What the listening side allows, so that connections that never say anything cannot use up
    /// the process's file handles and end the listening.
    struct Limits
    {
        /// Connections open at once; a new one beyond it closes the oldest still unanswered.
        int maximumConnections = 16;
        /// A connection that has not sent its whole message by then is closed.
        int idleTimeoutMilliseconds = 5000;
        /// How often the listening is checked; a socket the system closed under it (no file
        /// handle left to accept with) is opened again.
        int watchIntervalMilliseconds = 2000;
    };

    /// `serverName` is a socket path or a name Qt places in its temporary folder.
    explicit SingleInstance(QString serverName = defaultServerName(), QObject *parent = nullptr);
    SingleInstance(QString serverName, Limits limits, QObject *parent = nullptr);

    /// "tolvex.socket" in the person's runtime folder (only they can reach it).
    [[nodiscard]] static QString defaultServerName();

    /// Makes `path` absolute against the working folder, and a "file:" URL a local path, so the
    /// running instance (with its own working folder) finds the same file.
    [[nodiscard]] static QString absoluteArgumentPath(const QString &path);

    /// Hands `paths` (absolute; may be empty) to the running instance. True once it has
    /// acknowledged them: this process has nothing left to do. False when none answers within
    /// the time-out (a running instance that took them too busy to answer in time leaves them).
    [[nodiscard]] bool handOver(const QStringList &paths, int timeoutMilliseconds = 5000) const;

    /// What became of a launch, as handOverOrListen leaves it.
    enum class Launch {
        handedOver,   ///< the running instance took the files; this process has nothing left to do
        listening,    ///< this process is the running instance now
        unanswered,   ///< another instance holds the name but did not answer
        alone,        ///< none answers and the name cannot be taken: this process runs on its own
    };
    /// A launch naming `paths`: handed to the running instance, else this process takes the name.
    /// `answerMilliseconds` is how long a running instance may take to answer (a long open or
    /// export holds it); the files are sent once, and are opened once or, unanswered, not at all.
    [[nodiscard]] Launch handOverOrListen(const QStringList &paths, int answerMilliseconds = defaultAnswerMilliseconds);
    static constexpr int defaultAnswerMilliseconds = 60000;

    /// Starts taking the launches that follow. A socket left behind by an instance that ended
    /// without cleaning up is replaced; false when another instance answers on the name (it
    /// won a race with this launch), still runs (it holds the name's lock, even when it cannot
    /// answer at the moment) or the name cannot be taken.
    bool listen();

    /// True when another running instance holds the name, whether or not it answers now.
    [[nodiscard]] bool anotherInstanceHoldsTheName() const;

    [[nodiscard]] bool isListening() const { return m_server.isListening(); }
    /// Connections from later launches open now.
    [[nodiscard]] int connectionCount() const { return int(m_connections.size()); }
    [[nodiscard]] QString serverName() const { return m_serverName; }

signals:
    /// A later launch asked for these files, absolute, in its order; empty when it named none.
    /// Emitted after that launch has been answered, so it may exit while the files open.
    void launched(const QStringList &paths);

private:
    enum class Delivery { answered, unanswered, notDelivered };
    /// Sends `paths` once and waits `answerMilliseconds` for the answer.
    [[nodiscard]] Delivery deliver(const QStringList &paths, int answerMilliseconds) const;
    void acceptConnections();
    void serve(QLocalSocket *socket);
    /// Serves a message that has arrived on `socket` but was not read yet; true once answered.
    [[nodiscard]] bool serveWhatArrived(QLocalSocket *socket);
    void closeConnection(QLocalSocket *socket);
    void keepListening();
    [[nodiscard]] bool isAnswering() const;
    [[nodiscard]] QString lockPath() const;

    QString m_serverName;
    Limits m_limits;
    /// Open connections, oldest first. Declared before the server, whose sockets (its children)
    /// take themselves off this list as they go.
    std::deque<QPointer<QLocalSocket>> m_connections;
    QLocalServer m_server;
    QTimer m_watch;
    /// Held while this instance listens: the name belongs to the process holding it.
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace tolvex
