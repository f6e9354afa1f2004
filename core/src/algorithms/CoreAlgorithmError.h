#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure of one of the core's algorithms, with a human sentence that the
// caller passes on unchanged as the call's error message. Never carries a
// secret, a password or a hash.
class CoreAlgorithmError : public std::exception {
public:
    explicit CoreAlgorithmError(QString message)
        : _message(std::move(message)), _utf8(_message.toUtf8()) {}

    const QString &message() const { return _message; }
    const char *what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
};
