#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// An internal abort of the core library, or a synchronous dispatch that
// failed for another reason; its message is shown like a CoreLibError's.
class CoreLibPanic : public std::exception {
public:
    explicit CoreLibPanic(QString message)
        : _message(std::move(message)), _utf8(_message.toUtf8()) {}

    const QString &message() const { return _message; }
    const char *what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
};
