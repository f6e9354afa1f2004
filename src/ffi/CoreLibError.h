#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure reported by the core library: its own message, shown unchanged.
class CoreLibError : public std::exception {
public:
    explicit CoreLibError(QString message)
        : _message(std::move(message)), _utf8(_message.toUtf8()) {}

    const QString &message() const { return _message; }
    const char *what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
};
