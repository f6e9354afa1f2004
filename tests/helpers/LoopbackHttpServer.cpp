/*
 * Plays back prepared HTTP answers on a loopback port, driven by the event loop. accept() gives a
 * new connection a buffer that fills until the blank line ending the request head; respond() then
 * logs the request line and looks up its path among the queued answers. Connections answered with
 * keepOpen collect in _open until finishOpenAnswers() sends the rest and closes them.
 */
#include "LoopbackHttpServer.h"

#include <QTcpSocket>

#include <memory>
#include <utility>

LoopbackHttpServer::LoopbackHttpServer() {
    connect(&_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
    // No port is given, so the system picks a free one, which url() reads back from serverPort().
    if (!_server.listen(QHostAddress::LocalHost))
        qFatal("the loopback HTTP server could not listen");
}

QUrl LoopbackHttpServer::url(const QString &path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path));
}

QByteArray LoopbackHttpServer::ok(const QByteArray &body, bool withLength) {
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    if (withLength)
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head + body;
}

// A body shorter than length leaves the client waiting until more bytes or a close arrive.
QByteArray LoopbackHttpServer::partial(qint64 length, const QByteArray &body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n" + body;
}

void LoopbackHttpServer::accept() {
    while (QTcpSocket *socket = _server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
            if (received->contains("\r\n\r\n"))
                return; // answered already; GET requests carry no body
            *received += socket->readAll();
            if (received->contains("\r\n\r\n"))
                respond(socket, *received);
        });
    }
}

void LoopbackHttpServer::respond(QTcpSocket *socket, const QByteArray &requestHead) {
    const QByteArray requestLine = requestHead.left(requestHead.indexOf("\r\n"));
    _requests << QString::fromLatin1(requestLine);
    const QString path = QString::fromLatin1(requestLine.split(' ').value(1));
    const Answer answer = _answers.value(
        path, Answer{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"});
    socket->write(answer.raw);
    if (answer.keepOpen)
        _open << socket;
    else
        socket->disconnectFromHost(); // after the bytes written so far
}

void LoopbackHttpServer::finishOpenAnswers(const QByteArray &rest) {
    // Taking the list leaves _open empty, so a second call sends nothing twice. A client that hung
    // up has had its socket deleted, and its pointer is null.
    for (const QPointer<QTcpSocket> &socket : std::exchange(_open, {})) {
        if (!socket)
            continue;
        socket->write(rest);
        socket->disconnectFromHost();
    }
}
