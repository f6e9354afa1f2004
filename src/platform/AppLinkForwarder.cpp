/*
 * Hands one app link to a running instance over a local socket, blocking at each step and giving
 * up at the first that fails.
 */
#include "platform/AppLinkForwarder.h"

#include "platform/AppLinks.h"

#include <QLocalSocket>

bool AppLinkForwarder::forward(const QString &serverName, const QString &link,
                               std::chrono::milliseconds timeout) {
    if (!AppLinks::isAppLink(link))
        return false;
    const int waitMs = int(timeout.count());
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(waitMs))
        return false;
    // The newline ends the message; isAppLink refuses control characters, so the link itself
    // cannot hold one.
    const QByteArray message = link.toUtf8() + '\n';
    if (socket.write(message) != message.size())
        return false;
    // write() only queues the bytes, so they are pushed out here before the socket closes.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(waitMs))
            return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(waitMs);
    return true;
}
