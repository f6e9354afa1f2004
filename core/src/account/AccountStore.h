#pragma once

#include <QString>

namespace tvmcore {

// Where the accounts of this device live: "accounts" under the
// application's folder, one folder per account named by its address
// (AccountDirectory lists them).
class AccountStore {
public:
    explicit AccountStore(QString applicationRoot);

    const QString &root() const { return _root; }
    QString accountsDirectory() const;
    // The folder of an account; empty when `address` is not a valid
    // address, so that no text from outside ever becomes a path of its own.
    QString directoryOf(const QString &address) const;
    static QString headerPath(const QString &accountDirectory);
    static QString databasePath(const QString &accountDirectory);

private:
    QString _root;
};

} // namespace tvmcore
