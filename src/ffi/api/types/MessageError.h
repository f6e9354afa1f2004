#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure that carries one human sentence, shown to the person unchanged.
// The sentence never carries a secret, a password, a key or a stored value.
class MessageError : public std::exception {
public:
    explicit MessageError(QString message)
        : _message(std::move(message)), _utf8(_message.toUtf8()) {}

    const QString &message() const { return _message; }
    const char *what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
};
