#pragma once

// A tiny HTTP/1.1 server on the loopback interface for tests of HTTP code:
// it records each request and answers with the status the test chose, or
// not at all.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace tvmtest {

class LoopbackHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
    };

    int status = 200;   // the status of every answer
    bool answer = true; // false: read the request and never answer
    QByteArray body;    // the body of every answer
    QList<Request> requests;

    LoopbackHttpServer() {
        QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] { accept(); });
        _server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return _server.isListening(); }

    // The server's base URL, e.g. http://127.0.0.1:40123
    QUrl url() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort()));
    }

private:
    void accept() {
        while (QTcpSocket *socket = _server.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                read(socket, *buffer);
            });
        }
    }

    void read(QTcpSocket *socket, QByteArray &buffer) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        request.method = start.value(0);
        request.path = start.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        requests.append(request);
        if (!answer)
            return;
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer _server;
};

} // namespace tvmtest
