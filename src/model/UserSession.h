#pragma once

#include "ffi/api/types/AccountInfo.h"
#include "ffi/api/types/SignInResponse.h"
#include "model/Notifier.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AccountUser;

// The signed-in account as the application model drives it: the sign-in
// state that the screens listen to (it notifies when a user is published or
// dropped) and the operations of the signed-in user that sign-in and
// sign-out start. The user model implements it.
class UserSession : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;

    // Builds the user from the account handle and the sign-in response (the
    // account's name holder, its folders, this device) and logs it in: the
    // user's own login steps run, the inactivity lock starts, then the user
    // is published and this notifies.
    virtual QCoro::Task<void> login(std::shared_ptr<AccountUser> account,
                                    SignInResponse response) = 0;
    // Stops the user's streams and subscriptions, drops the user and
    // notifies; nothing when no user is held.
    virtual QCoro::Task<void> logout() = 0;

    virtual bool hasUser() const = 0;
    // The signed-in account, with its current name; none while signed out.
    virtual std::optional<AccountInfo> account() const = 0;
    // The signed-in account's handle; null while signed out.
    virtual std::shared_ptr<AccountUser> accountHandle() const = 0;

    // Listens for remote changes on all the account's servers.
    virtual void listen() = 0;
    // Syncs with every server of the account.
    virtual QCoro::Task<void> syncAll(bool includeFiles) = 0;
    // Clears the selection of the user's document lists.
    virtual void clearListSelection() = 0;

signals:
    // The signed-in account got a new name.
    void accountRenamed(const QString &address, const QString &name);
};
