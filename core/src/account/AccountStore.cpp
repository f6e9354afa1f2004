/*
 * Builds the paths of account folders and of the files in them by joining strings; it neither
 * touches the disk nor checks that anything exists there.
 */
#include "account/AccountStore.h"

#include "account/AccountAddress.h"
#include "account/AccountDatabase.h"
#include "account/AccountHeader.h"

namespace tvmcore {

AccountStore::AccountStore(QString applicationRoot) : _root(std::move(applicationRoot)) {}

QString AccountStore::accountsDirectory() const {
    return _root + QStringLiteral("/accounts");
}

QString AccountStore::directoryOf(const QString &address) const {
    // Check for the empty result before calling headerPath() or databasePath(): they would turn it
    // into "/" plus a file name.
    if (!AccountAddress::isValid(address))
        return {};
    return accountsDirectory() + QLatin1Char('/') + address;
}

QString AccountStore::headerPath(const QString &accountDirectory) {
    return accountDirectory + QLatin1Char('/') + QLatin1String(AccountHeader::kFileName);
}

QString AccountStore::databasePath(const QString &accountDirectory) {
    return accountDirectory + QLatin1Char('/') + QLatin1String(AccountDatabase::kFileName);
}

} // namespace tvmcore
