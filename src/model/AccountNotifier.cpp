#include "model/AccountNotifier.h"

void AccountNotifier::replaceAll(QList<AccountInfo> accounts) {
    _list = std::move(accounts);
    notifyListeners();
}

void AccountNotifier::addAccount(const AccountInfo &account) {
    _list.append(account);
    notifyListeners();
}

void AccountNotifier::renameAccount(const QString &address, const QString &name) {
    for (AccountInfo &account : _list) {
        if (account.address == address) {
            account.name = name;
            return;
        }
    }
}

void AccountNotifier::removeAccount(const QString &address) {
    for (qsizetype i = 0; i < _list.size(); ++i) {
        if (_list.at(i).address == address) {
            _list.removeAt(i);
            notifyListeners();
            return;
        }
    }
}

std::optional<AccountInfo> AccountNotifier::resolveAccount(const QString &nameOrAddress) const {
    // An exact address wins over a name: a name may be any text, so another
    // account could be named with this one's address.
    for (const AccountInfo &account : _list) {
        if (account.address == nameOrAddress)
            return account;
    }
    for (const AccountInfo &account : _list) {
        if (account.name == nameOrAddress)
            return account;
    }
    return std::nullopt;
}
