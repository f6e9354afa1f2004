/*
 * Stores the new name before both announcements, so whoever they reach reads it.
 */
#include "model/user/UserName.h"

#include <utility>

UserName::UserName(AccountInfo account, QObject *parent)
    : Notifier(parent), _account(std::move(account)) {}

void UserName::rename(const QString &name) {
    _account.name = name;
    emit renamed(_account);
    notifyListeners();
}
