#include "account/AccountStore.h"

#include "account/AccountAddress.h"
#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountHeader.h"

#include <QDir>

#include <algorithm>

namespace tvmcore {

AccountStore::AccountStore(QString applicationRoot) : _root(std::move(applicationRoot)) {}

QString AccountStore::accountsDirectory() const {
    return _root + QStringLiteral("/accounts");
}

QString AccountStore::directoryOf(const QString &address) const {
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

std::vector<AccountInfo> AccountStore::list(int *unreadable) const {
    std::vector<AccountInfo> accounts;
    int skipped = 0;
    const QDir dir(accountsDirectory());
    for (const QString &folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!AccountAddress::isValid(folder))
            continue;
        try {
            const AccountHeader header = AccountHeader::load(headerPath(dir.filePath(folder)));
            if (header.address != folder)
                throw AccountError::damagedHeader();
            accounts.push_back(AccountInfo{.address = header.address, .name = header.name});
        } catch (const AccountError &) {
            ++skipped;
        }
    }
    std::sort(accounts.begin(), accounts.end(), [](const AccountInfo &a, const AccountInfo &b) {
        const int byName = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.address < b.address;
    });
    if (unreadable)
        *unreadable = skipped;
    return accounts;
}

} // namespace tvmcore
