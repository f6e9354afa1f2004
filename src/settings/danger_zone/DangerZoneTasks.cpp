#include "settings/danger_zone/DangerZoneTasks.h"

#include "controls/AppToastPresenter.h"
#include "ffi/api/user/AccountUser.h"
#include "model/AppModel.h"
#include "model/CoreCalls.h"
#include "model/Detached.h"
#include "model/NavigateWithToast.h"
#include "model/device/DeviceAuth.h"
#include "model/errors/ExceptionMessage.h"
#include "model/ports/AppNavigator.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/AuthenticationPreference.h"
#include "model/user/User.h"
#include "navigation/DialogRoute.h"

#include <QCoro/QCoroFuture>

#include <stdexcept>

namespace {

const QString firstScreen = QStringLiteral("/");

std::shared_ptr<AccountUser> handleOf(const QPointer<User> &user) {
    if (!user)
        throw std::runtime_error("The account is no longer signed in.");
    return user->accountHandle();
}

void addWarning(DangerZoneOutcome &outcome, const QString &warning) {
    outcome.warning = outcome.warning ? *outcome.warning + QLatin1Char('\n') + warning : warning;
}

// Whether the secure storage now holds the new password. Any failure, or
// the owner refusing to let the stored copy be replaced, is false.
QCoro::Task<bool> storeOnDevice(AppModel *model, QString address, QString password) {
    bool stored = false;
    try {
        stored = co_await model->deviceAuth().upsertAccountPassword(address, password);
    } catch (...) {
        stored = false;
    }
    co_return stored;
}

QCoro::Task<bool> deviceSigninEnabled(AppModel *model, QString address) {
    bool enabled = false;
    try {
        enabled =
            co_await model->authPreferences().authentication().getDeviceSigninEnabled(address);
    } catch (...) {
        enabled = false;
    }
    co_return enabled;
}

QCoro::Task<void> turnDeviceSigninOff(AppModel *model, QString address) {
    try {
        co_await model->authPreferences().authentication().setDeviceSigninEnabled(address, false);
    } catch (...) {
        // The warning already tells the person to sign in with the password.
    }
}

QCoro::Task<DangerZoneOutcome> runChangePassword(QPointer<User> user, AppModel *model,
                                                 QString password, QString unableToStore) {
    std::shared_ptr<AccountUser> account = handleOf(user);
    const QString address = user->address();
    QFuture<void> changing = account->changeAccountPassword(password);
    co_await changing;
    QCoro::Task<DangerZoneOutcome> copies =
        DangerZoneTasks::keepPasswordCopies(model, address, password, unableToStore);
    DangerZoneOutcome outcome = co_await std::move(copies);
    co_return outcome;
}

} // namespace

QCoro::Task<DangerZoneOutcome> DangerZoneTasks::keepPasswordCopies(AppModel *model, QString address,
                                                                   QString password,
                                                                   QString unableToStore) {
    // From here on the password has changed: nothing fails the change.
    DangerZoneOutcome outcome;
    const bool deviceSignin = co_await deviceSigninEnabled(model, address);
    if (deviceSignin) {
        const bool stored = co_await storeOnDevice(model, address, password);
        if (!stored) {
            addWarning(outcome, unableToStore);
            co_await turnDeviceSigninOff(model, address);
        }
    }
    try {
        CoreCalls::instance().updateKeyringPasswordIfExists(address, password);
    } catch (...) {
        addWarning(outcome, getExceptionMessage(std::current_exception()));
    }
    co_return outcome;
}

namespace {

QCoro::Task<DangerZoneOutcome> runUpdateCipher(QPointer<User> user, QString password, Cipher cipher,
                                               std::optional<KeyDerivation> kdf) {
    std::shared_ptr<AccountUser> account = handleOf(user);
    QFuture<void> changing = account->changeCipher(password, cipher, kdf);
    co_await changing;
    if (user) {
        QCoro::Task<std::vector<Summary>> loading = user->loadFolders();
        co_await std::move(loading);
    }
    co_return DangerZoneOutcome{};
}

QCoro::Task<DangerZoneOutcome> runCompact(QPointer<User> user) {
    std::shared_ptr<AccountUser> account = handleOf(user);
    QFuture<void> compacting = account->compactAccount();
    co_await compacting;
    co_return DangerZoneOutcome{};
}

bool isListed(const AccountNotifier &accounts, const QString &address) {
    for (const AccountInfo &account : accounts.list())
        if (account.address == address)
            return true;
    return false;
}

// Whether the account is gone from this device after all, as the core
// library lists the accounts now.
QCoro::Task<bool> goneAfterAll(AppModel *model, QString address) {
    bool gone = false;
    try {
        co_await model->reloadAccounts();
        gone = !isListed(model->accounts(), address);
    } catch (...) {
        gone = false;
    }
    co_return gone;
}

// Removes the deleted account's password from the keyring. Only device
// sign-in stores one, so a keyring that cannot be used is reported only when
// it was on: removing what was never stored is no failure. The preference
// outlives the account (it is kept by address), so it is read here, after
// the deletion, which therefore starts the moment the person confirms. One
// that cannot be read counts as on, so that a stored password is never
// forgotten silently. A model torn down meanwhile (the window closed) ends
// the task quietly.
QCoro::Task<void> forgetStoredPassword(AppModel *model, QString address) {
    const TaskGuard guard{model};
    bool stored = true;
    try {
        stored =
            co_await model->authPreferences().authentication().getDeviceSigninEnabled(address);
    } catch (...) {
        stored = true;
    }
    guard.check();
    co_await model->deviceAuth().forgetDeletedAccountPassword(address, stored);
}

// The application forgets the deleted account. The sign-out may have
// happened already (the inactivity lock); a second one changes nothing.
QCoro::Task<void> forgetAccount(AppModel *model, QString address, QPointer<DialogRoute> dialog,
                                std::optional<QString> warning, QString deletedText) {
    model->accounts().removeAccount(address);
    co_await model->logout();
    if (dialog)
        dialog->close();
    AppToastPresenter toasts;
    if (AppNavigator *navigator = AppNavigator::attached()) {
        if (warning) {
            toasts.showErrorMessage(*warning);
            navigator->go(firstScreen);
        } else {
            navigateWithToast(*navigator, toasts, firstScreen, deletedText);
        }
    }
    // What the stored password unlocked is gone, so the owner is not asked.
    inBackground(forgetStoredPassword(model, address),
                 QStringLiteral("remove the deleted account's stored password"));
}

QCoro::Task<DangerZoneOutcome> runDelete(QPointer<User> user, AppModel *model,
                                         QPointer<DialogRoute> dialog, QString deletedText) {
    std::shared_ptr<AccountUser> account = handleOf(user);
    const QString address = user->address();
    std::exception_ptr failure;
    try {
        QFuture<void> deleting = account->deleteAccount();
        co_await deleting;
    } catch (...) {
        failure = std::current_exception();
    }
    std::optional<QString> warning;
    if (failure) {
        const bool gone = co_await goneAfterAll(model, address);
        if (!gone)
            std::rethrow_exception(failure);
        warning = getExceptionMessage(failure);
    }
    DangerZoneOutcome outcome;
    outcome.afterwards = [model, address, dialog, warning, deletedText] {
        detached(forgetAccount(model, address, dialog, warning, deletedText),
                 QStringLiteral("forget the deleted account"));
    };
    co_return outcome;
}

} // namespace

namespace DangerZoneTasks {

DangerZoneTask changePassword(QPointer<User> user, AppModel *model, QString newPassword,
                              QString unableToStore) {
    return [user, model, newPassword, unableToStore] {
        return runChangePassword(user, model, newPassword, unableToStore);
    };
}

DangerZoneTask updateCipher(QPointer<User> user, QString accountPassword, Cipher cipher,
                            std::optional<KeyDerivation> kdf) {
    return [user, accountPassword, cipher, kdf] {
        return runUpdateCipher(user, accountPassword, cipher, kdf);
    };
}

DangerZoneTask compactAccount(QPointer<User> user) {
    return [user] { return runCompact(user); };
}

DangerZoneTask deleteAccount(QPointer<User> user, AppModel *model, QPointer<DialogRoute> dialog,
                             QString deletedText) {
    return
        [user, model, dialog, deletedText] { return runDelete(user, model, dialog, deletedText); };
}

} // namespace DangerZoneTasks
