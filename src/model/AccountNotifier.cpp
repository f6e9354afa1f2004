/*
 * Keeps the device's accounts in one list and tells listeners when it is replaced, grows or loses
 * an entry, while a rename stays silent. Each search walks the list from the front and acts on the
 * first match, so order matters if an address or name occurs twice.
 */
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
    // Returning right after removeAt matters: the later entries have moved down by one, so going
    // on would skip one.
    for (qsizetype i = 0; i < _list.size(); ++i) {
        if (_list.at(i).address == address) {
            _list.removeAt(i);
            notifyListeners();
            return;
        }
    }
}

std::optional<AccountInfo> AccountNotifier::resolveAccount(const QString &nameOrAddress) const {
    // An address names one account for certain; a name may be another
    // account's address, so the address wins over an earlier name.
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
