#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tvmcore {

// A failure of an account operation, as the sentence the application shows.
// Never carries a password, a key, a name or any stored value.
class AccountError : public std::exception {
public:
    explicit AccountError(QString message)
        : _message(std::move(message)), _utf8(_message.toUtf8()) {}

    const QString &message() const { return _message; }
    const char *what() const noexcept override { return _utf8.constData(); }

    // The sentences more than one place uses.
    static AccountError wrongPassword() {
        return AccountError(QStringLiteral("The password is not correct."));
    }
    static AccountError damagedHeader() {
        return AccountError(QStringLiteral("The account's header file is damaged."));
    }
    static AccountError damagedDatabase() {
        return AccountError(QStringLiteral("The account's database is damaged."));
    }
    static AccountError notSignedIn() {
        return AccountError(QStringLiteral("The account is not signed in."));
    }

private:
    QString _message;
    QByteArray _utf8;
};

} // namespace tvmcore
