#pragma once

#include "ffi/api/types/SecretData.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;
class User;

// What the password check found for a secret: passed is false when the
// breach service lists the password; weak when its score is below 3.
struct ValidatePasswordResult {
    bool passed = true;
    bool weak = false;
    bool operator==(const ValidatePasswordResult &) const = default;
};

// The password check above a shown login: nothing while it runs or when it
// failed, else the security alert when the password is breached or weak.
// Built once per shown version of a secret; an answer that arrives after the
// widget went is dropped. Control key: "secret:validation".
class SecretValidation : public QWidget {
    Q_OBJECT
public:
    SecretValidation(User &user, SecretData secret, QWidget *parent = nullptr);

    // The check itself. Only logins are examined. The strength comes from
    // the core library with the login's account name as a word the password
    // must not lean on; weak is a score below 3. With the account's breach
    // check on, the SHA-1 digest (never the password) goes to the chosen
    // service or else the build's own; without any service no lookup is
    // made. A lookup that fails yields passed and not weak, so that no alert
    // suggests the password was found clean. Nothing when the strength
    // cannot be measured.
    static QCoro::Task<std::optional<ValidatePasswordResult>> validateSecret(QPointer<User> user,
                                                                             SecretData secret);

    // The digest the breach service is asked about: 40 lower-case
    // hexadecimal digits of the SHA-1 of the UTF-8 bytes.
    static QString sha1Hex(const QString &password);

    // The last answer applied; none while pending or after a failure.
    const std::optional<ValidatePasswordResult> &result() const { return _result; }
    bool isPending() const { return _pending; }

signals:
    void finished();

private:
    QCoro::Task<void> run(SecretData secret);
    void apply(std::optional<ValidatePasswordResult> result);

    QPointer<User> _user;
    QVBoxLayout *_layout;
    QPointer<QWidget> _alert;
    std::optional<ValidatePasswordResult> _result;
    bool _pending = true;
};
