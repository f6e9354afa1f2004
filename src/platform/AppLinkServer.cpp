#include "platform/AppLinkServer.h"

#include "platform/AppLinks.h"

#include <QDir>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>

namespace {

Q_LOGGING_CATEGORY(lcLinkServer, "tvm.platform.linkserver")

// Someone answers on the name: another instance is running.
bool answers(const QString &name) {
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool connected = probe.waitForConnected(500);
    probe.abort();
    return connected;
}

} // namespace

QString AppLinkServer::defaultName() {
#if defined(Q_OS_WIN)
    QString user = qEnvironmentVariable("USERNAME");
    user.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QStringLiteral("tolven-marrisca-links-") + user;
#else
    // Qt makes sure that this folder belongs to the user alone (0700).
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("tolven-marrisca-links"));
#endif
}

qsizetype AppLinkServer::maxMessageBytes() {
    // UTF-8 takes at most three bytes for a UTF-16 unit.
    return AppLinks::maxLength * 3 + 1;
}

AppLinkServer::AppLinkServer(QString name, Deliver deliver, QObject *parent)
    : QObject(parent), _name(std::move(name)), _deliver(std::move(deliver)) {
    _server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&_server, &QLocalServer::newConnection, this, &AppLinkServer::onNewConnection);
}

bool AppLinkServer::listen() {
    if (_server.isListening())
        return true;
    // Listening with user-only access replaces whatever has the name, so a
    // live instance must be asked first.
    if (answers(_name))
        return false;
    if (_server.listen(_name))
        return true;
    // Left behind by an instance that ended without closing it.
    QLocalServer::removeServer(_name);
    return _server.listen(_name);
}

void AppLinkServer::onNewConnection() {
    while (QLocalSocket *socket = _server.nextPendingConnection()) {
        if (_buffers.size() >= maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        _buffers.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        // A peer that never finishes its link does not hold the connection.
        QTimer::singleShot(readTimeout, socket, [socket] { socket->abort(); });
        read(socket);
    }
}

void AppLinkServer::read(QLocalSocket *socket) {
    const auto it = _buffers.find(socket);
    if (it == _buffers.end())
        return;
    it->append(socket->readAll());
    const qsizetype end = it->indexOf('\n');
    if (end < 0 && it->size() < maxMessageBytes())
        return;
    // One link per connection; whatever follows it is not read.
    const QByteArray message = end < 0 ? QByteArray() : it->left(end);
    const bool complete = end >= 0 && end < maxMessageBytes();
    _buffers.erase(it);
    socket->abort();
    socket->deleteLater();

    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString link = decode(message);
    if (!complete || decode.hasError() || !AppLinks::isAppLink(link)) {
        qCWarning(lcLinkServer) << "refused a hand-over that is no app link";
        return;
    }
    _deliver(link);
}

void AppLinkServer::drop(QLocalSocket *socket) {
    // Bytes that came with the close are still read.
    read(socket);
    _buffers.remove(socket);
    socket->deleteLater();
}
