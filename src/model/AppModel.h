#pragma once

#include "ffi/api/types/KeptAsideWriter.h"
#include "ffi/api/types/SignInResponse.h"
#include "model/AccountNotifier.h"
#include "model/AppLinkHandler.h"
#include "model/AppLinkHost.h"
#include "model/AppModelServices.h"
#include "model/BuildNumber.h"
#include "model/DeepLink.h"
#include "model/Fullscreen.h"
#include "model/NavigationHistory.h"
#include "model/NewAccountState.h"
#include "model/Notifier.h"
#include "model/PageStorageBucket.h"
#include "model/PasswordAssistantState.h"
#include "model/SetOnce.h"
#include "model/SoftwareUpdate.h"
#include "model/ThemeManager.h"
#include "model/errors/UncaughtException.h"
#include "model/user/Authenticated.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class AccountUser;
class CoreApplication;
class AppNavigator;
class DialogOpeners;
class ToastPresenter;
class User;

// The application's root model, one for the whole process: the core
// library's application object, the accounts of this device, the sign-in
// state and the small state that outlives screens. It signs accounts up, in
// and out. It never notifies by itself; its parts do.
class AppModel : public Notifier, public AppLinkHost {
    Q_OBJECT
public:
    static inline const QString defaultSignOutRoute = QStringLiteral("/?signout=1");

    AppModel(AppModelServices services, QObject *parent = nullptr);
    ~AppModel() override;

    // Subscribes to app links, opens and boots the core library's
    // application object on the documents directory (which gives the
    // accounts of this device) and loads the language preference.
    QCoro::Task<void> prepare();

    // The router's side, once it is built; see AppLinkHandler.
    void attachUi(AppNavigator *navigator, DialogOpeners *dialogs, ToastPresenter *toast);
    // The router's navigator became ready: a waiting app link goes to it.
    void navigatorReady();

    // Creates the account and signs it in. The password goes into the
    // device's secure storage only when savePassword is set and the device
    // can verify its owner. Core failures propagate; the new-account state
    // stays as it was for another try.
    QCoro::Task<SignInResponse> signUp(QString accountName, QString password, bool savePassword);
    // Signs an existing account in and answers its user; none when the
    // account is open in another window of this device. configurePreferences
    // (a device that has just joined the account) keeps the password for
    // device sign-in where the device can verify its owner. Core failures
    // propagate.
    QCoro::Task<User *> signIn(QString address, QString password, bool configurePreferences);
    // Closes every dialog, then signs the account out of the core library and
    // then of the application, whatever the core library answered (its
    // failure is shown in the error toast), and goes to routePath when
    // navigate is set. Without navigation the window is closing: the core
    // library gets at most the services' closingSignOutLimit. Never fails.
    QCoro::Task<void> signOut(bool navigate = true,
                              QString routePath = defaultSignOutRoute) override;
    // The application's half of sign-out.
    QCoro::Task<void> logout();
    // Sign-out after the inactivity lock ran out.
    QCoro::Task<void> onAutoLockExpired();
    // Replaces the account list with the core library's and notifies.
    QCoro::Task<void> reloadAccounts();
    // Every preference of the account and of the device back to its default;
    // device sign-in stays on when it was. Needs the account signed in.
    QCoro::Task<void> resetPreferencesToDefaults(QString address);

    bool isSignedIn() const;
    bool isNotSignedIn() const { return !isSignedIn(); }

    // Secrets a pairing kept aside on this device, in `folder`, to be
    // offered for bringing in once their account is signed in here: `count`
    // of this device's own, and apart, by writer, those other devices wrote
    // that the account refused, which are only named. Held in memory only,
    // and offered once: the secrets stay in their folder whatever becomes
    // of the offer.
    struct KeptAside {
        QString address;
        QString folder;
        uint64_t count = 0;
        std::vector<KeptAsideWriter> refused{};
    };
    void offerKeptAside(KeptAside kept) { _keptAside = std::move(kept); }
    // The offer for the account of `address`, taken; none for any other.
    std::optional<KeptAside> takeKeptAside(const QString &address);

    // AppLinkHost
    std::optional<AccountInfo> signedInAccount() const override;
    void clearListSelection() override;

    // Throws SetOnceError before prepare() has opened it.
    const std::shared_ptr<CoreApplication> &app() const { return _app.get(); }
    const BuildNumber &buildNumber() const { return _buildNumber; }
    DeepLink &deepLink() { return _deepLink; }
    AppLinkHandler &appLinkHandler() { return _appLinkHandler; }
    NewAccountState &newAccount() { return _newAccount; }
    PasswordAssistantState &passwordAssistant() { return _passwordAssistant; }
    ThemeManager &themeManager() { return _themeManager; }
    AccountNotifier &accounts() { return _accounts; }
    Fullscreen &fullscreen() { return _fullscreen; }
    SoftwareUpdate &softwareUpdate() { return _softwareUpdate; }
    Authenticated &authenticated() { return _authenticated; }
    // The signed-in user; null while signed out.
    User *user() const { return _authenticated.user(); }
    AuthPreferences &authPreferences() { return _services.authPreferences; }
    DeviceAuth &deviceAuth() { return _services.deviceAuth; }
    GlobalPreferences &globalPreferences() { return _services.globalPreferences; }
    NavigationHistory &history() { return _history; }
    const std::optional<UncaughtException> &uncaughtException() const { return _uncaughtException; }
    void setUncaughtException(UncaughtException error) { _uncaughtException = std::move(error); }
    // Replaced at every sign-in and sign-out: page state of the signed-in
    // layout is forgotten then.
    const std::shared_ptr<PageStorageBucket> &accountPageBucket() const {
        return _accountPageBucket;
    }
    // Replaced at every sign-out.
    const std::shared_ptr<PageStorageBucket> &drawerPageBucket() const { return _drawerPageBucket; }

private:
    QCoro::Task<void> login(std::shared_ptr<AccountUser> account, SignInResponse response,
                            std::optional<QString> passwordToKeep);
    QCoro::Task<void> keepPasswordOnDevice(QString address, QString password);
    // How the core library's sign-out ended: its failure, or none.
    struct CoreSignOut {
        std::exception_ptr failure;
    };
    QCoro::Task<CoreSignOut> signOutOfCore(bool closing);

    AppModelServices _services;
    BuildNumber _buildNumber;
    SetOnce<std::shared_ptr<CoreApplication>> _app{"app"};
    DeepLink _deepLink;
    NewAccountState _newAccount;
    PasswordAssistantState _passwordAssistant;
    ThemeManager _themeManager;
    AccountNotifier _accounts;
    SoftwareUpdate _softwareUpdate;
    Authenticated _authenticated;
    // Keeps the account list in step with renames of the signed-in account.
    QMetaObject::Connection _userNameSubscription;
    Fullscreen _fullscreen;
    NavigationHistory _history;
    AppLinkHandler _appLinkHandler;
    std::optional<UncaughtException> _uncaughtException;
    std::optional<KeptAside> _keptAside;
    std::shared_ptr<PageStorageBucket> _accountPageBucket;
    std::shared_ptr<PageStorageBucket> _drawerPageBucket;
    AppNavigator *_navigator = nullptr;
    ToastPresenter *_toast = nullptr;
};
