#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A tiny HTTP server on 127.0.0.1 for tests: every request gets the raw
// answer queued for its path (head and body as bytes, so a test can leave
// out a header or send too little), or a 404 when none is.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Answer {
        QByteArray raw;
        // Leaves the connection open after the bytes, like a stalled server.
        bool keepOpen = false;
    };

    LoopbackHttpServer();

    void serve(const QString &path, Answer answer) { _answers.insert(path, std::move(answer)); }
    QUrl url(const QString &path) const;
    // Sends the rest of the answer on every connection left open, and closes them.
    void finishOpenAnswers(const QByteArray &rest);
    // The request lines received, e.g. "GET /file HTTP/1.1".
    const QStringList &requests() const { return _requests; }

    // A 200 answer with the body; with a Content-Length header unless told not to.
    static QByteArray ok(const QByteArray &body, bool withLength = true);
    // The head of a 200 answer announcing `length` bytes, then `body` only.
    static QByteArray partial(qint64 length, const QByteArray &body);

private:
    void accept();
    void respond(QTcpSocket *socket, const QByteArray &requestHead);

    QTcpServer _server;
    QHash<QString, Answer> _answers;
    QStringList _requests;
    QList<QPointer<QTcpSocket>> _open;
};
