#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tvmcore {

// A failure of the crypto layer, as a human sentence that callers pass on
// unchanged. Never carries a key, a password or a plaintext.
class CryptoError : public std::exception {
public:
    explicit CryptoError(QString message)
        : _message(std::move(message)), _utf8(_message.toUtf8()) {}

    const QString &message() const { return _message; }
    const char *what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
};

} // namespace tvmcore
