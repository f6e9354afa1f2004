#pragma once

#include <QString>

#include <memory>

namespace tvmcore {

// The sign-in lock of one account, held for as long as the account is
// signed in: an exclusive lock on a file in the account's folder (so another
// window, which is another process, sees it) and an entry in this process's
// own registry (so a second handle in this process sees it too, whatever
// the platform's lock semantics).
class AccountLock {
public:
    static constexpr auto kFileName = "session.lock";

    // The lock, or null when the account is signed in elsewhere on this
    // device. Throws AccountError when the lock file cannot be opened.
    static std::unique_ptr<AccountLock> tryAcquire(const QString &accountDirectory);
    ~AccountLock();
    AccountLock(const AccountLock &) = delete;
    AccountLock &operator=(const AccountLock &) = delete;

private:
    AccountLock(QString key, intptr_t file) : _key(std::move(key)), _file(file) {}

    QString _key;
    intptr_t _file;
};

} // namespace tvmcore
