#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tvmcore {

// A failure of reading, encrypting, storing or decrypting a file, as the
// sentence the application shows. Never carries a file's name or content.
class FileError : public std::exception {
public:
    explicit FileError(QString message) : _message(std::move(message)), _utf8(_message.toUtf8()) {}

    const QString &message() const { return _message; }
    const char *what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
};

} // namespace tvmcore
