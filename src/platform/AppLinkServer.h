#pragma once

#include <QByteArray>
#include <QHash>
#include <QLocalServer>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class QLocalSocket;

// The running instance's end of the link hand-over: a local socket of the
// current user on which a later start writes the app link that launched it
// (UTF-8, ended by a newline). Only links of the application's scheme and of
// bounded size are taken; anything else closes the connection unread.
class AppLinkServer : public QObject {
    Q_OBJECT
public:
    using Deliver = std::function<void(const QString &link)>;

    static constexpr std::chrono::milliseconds readTimeout{5000};
    static constexpr int maxConnections = 8;

    // The socket name of the current user: in the user's private runtime
    // folder on Unix, a per-user pipe name on Windows.
    static QString defaultName();
    // The most bytes one link may take, its newline included.
    static qsizetype maxMessageBytes();

    AppLinkServer(QString name, Deliver deliver, QObject *parent = nullptr);

    // Starts listening, replacing a socket that nobody answers on any more;
    // false when another instance listens already or the socket cannot be made.
    bool listen();
    bool isListening() const { return _server.isListening(); }
    const QString &name() const { return _name; }

private:
    void onNewConnection();
    void read(QLocalSocket *socket);
    void drop(QLocalSocket *socket);

    QString _name;
    Deliver _deliver;
    QLocalServer _server;
    // The bytes read so far of each open connection.
    QHash<QLocalSocket *, QByteArray> _buffers;
};
