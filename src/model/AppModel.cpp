/*
 * Runs the account life cycle of the application. prepare opens the core library and fills the
 * account list; signUp and signIn each obtain a response from an AccountUser and meet in login,
 * which installs the User in _authenticated and loads what depends on the account. signOut goes
 * the other way, first the core library, then logout for the application's own state. These are
 * coroutines, so state can change at each co_await, and the code reads the signed-in user anew or
 * checks that the model still exists before going on.
 */
#include "model/AppModel.h"

#include "ffi/api/application/CoreApplication.h"
#include "ffi/api/user/AccountUser.h"
#include "l10n/AppLocalizations.h"
#include "model/Clock.h"
#include "model/CoreLog.h"
#include "model/Detached.h"
#include "model/MessageBuilder.h"
#include "model/device/DeviceAuth.h"
#include "model/device/DeviceData.h"
#include "model/errors/ExceptionMessage.h"
#include "model/ports/AppNavigator.h"
#include "model/ports/ToastPresenter.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "model/user/UserName.h"
#include "platform/AppLinks.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QFutureWatcher>
#include <QPointer>

#include <stdexcept>
#include <utility>

// Members are initialised in the order of their declaration, not of this list. _services has to
// stay declared before the members built from it, since the parameter is moved from by then, and
// _deepLink and _accounts come before the _appLinkHandler that refers to them.
AppModel::AppModel(AppModelServices services, QObject *parent)
    : Notifier(parent), _services(std::move(services)), _buildNumber(_services.packageData),
      _themeManager(_services.accountPreferences, _services.desktop, _services.applyTheme),
      _softwareUpdate(
          Clock::system(), MessageBuilder::instance(), _services.accountPreferences,
          []() -> const AppLocalizations & { return AppLocalizations::current(); },
          SoftwareUpdate::Backend::system()),
      _authenticated(_services.authPreferences), _appLinkHandler(_deepLink, _accounts, *this),
      _accountPageBucket(std::make_shared<PageStorageBucket>()),
      _drawerPageBucket(std::make_shared<PageStorageBucket>()) {
    // The new account's password lives only while its flow is on screen.
    connect(&_history, &NavigationHistory::added, this, [this](const QString &uri) {
        if (!NewAccountState::isFlowLocation(uri))
            _newAccount.forgetPassword();
    });
}

AppModel::~AppModel() = default;

QCoro::Task<void> AppModel::prepare() {
    // Subscribed before the first await, so that a link arriving while the core library boots is
    // kept.
    _services.appLinks.listen([this](const QString &link) { _appLinkHandler.parseAppLink(link); });
    const QString documents = _services.documentsDirectory();
    // Set before bootup is awaited, so app() already answers while the boot is running.
    _app.set(_services.openApplication(documents));
    const Startup startup = co_await _app.get()->bootup(_services.deviceData.deviceInfoJson());
    _accounts.setList(QList<AccountInfo>(startup.accounts.begin(), startup.accounts.end()));
    _services.globalPreferences.language().loadLanguagePreference();
    // A link that arrived meanwhile waits in deepLink until the router is
    // ready (navigatorReady).
}

void AppModel::attachUi(AppNavigator *navigator, DialogOpeners *dialogs, ToastPresenter *toast) {
    _navigator = navigator;
    _toast = toast;
    _appLinkHandler.attach(navigator, dialogs, toast);
}

void AppModel::navigatorReady() {
    _appLinkHandler.navigatorReady();
}

QCoro::Task<SignInResponse> AppModel::signUp(QString accountName, QString password,
                                             bool savePassword) {
    std::exception_ptr failure;
    SignInResponse response;
    try {
        const std::shared_ptr<AccountUser> account = _services.createAccountUser();
        const AppLocalizations &texts = AppLocalizations::current();
        response = co_await account->signUp(
            accountName, password, savePassword, texts.defaultFolderName(),
            texts.archiveFolderName(), texts.authenticatorFolderName(), texts.contactsFolderName());
        // Listed before login, so the account stays in the list even if a later step of the
        // sign-in throws.
        _accounts.addAccount(response.account);
        // A named local: GCC destroys a conditional's temporary twice when it
        // is an argument inside a co_await expression.
        std::optional<QString> passwordToKeep;
        if (savePassword)
            passwordToKeep = password;
        co_await login(account, response, std::move(passwordToKeep));
    } catch (...) {
        failure = std::current_exception();
    }
    // A refused sign-up keeps what the person entered, so that the last step
    // can be tried again.
    if (failure)
        std::rethrow_exception(failure);
    co_return response;
}

QCoro::Task<User *> AppModel::signIn(QString address, QString password, bool configurePreferences) {
    // Replaced before the attempt, so a locked or failed sign-in forgets the old page state too.
    _accountPageBucket = std::make_shared<PageStorageBucket>();
    const std::shared_ptr<AccountUser> account = _services.createAccountUser();
    const SigninResult result = co_await account->signIn(address, password);
    // Leaves before login, so whatever sign-in state the application had is untouched.
    if (result.is<SigninResult_Locked>())
        co_return nullptr;
    const SignInResponse response = result.as<SigninResult_Success>()->response();
    // A named local: GCC destroys a conditional's temporary twice when it is
    // an argument inside a co_await expression.
    std::optional<QString> passwordToKeep;
    if (configurePreferences)
        passwordToKeep = password;
    co_await login(account, response, std::move(passwordToKeep));
    // Asked for again because login handed the user over to _authenticated; it is null if a
    // sign-out happened during the awaits.
    User *user = _authenticated.user();
    if (user)
        user->listen();
    co_return user;
}

QCoro::Task<void> AppModel::login(std::shared_ptr<AccountUser> account, SignInResponse response,
                                  std::optional<QString> passwordToKeep) {
    // Address and server flag are taken now, because response is moved away below and both are
    // needed after that.
    const QString address = response.account.address;
    const bool hasServers = !response.servers.empty();
    UserServices services;
    services.preferences = &_services.userPreferences;
    services.navigator = _navigator;
    std::unique_ptr<User> user = User::fromResponse(std::move(account), response, services);
    // A rename of the signed-in account reaches the list without a
    // notification; the screens read it at their next refresh.
    QObject::disconnect(_userNameSubscription);
    // Connected while this function still owns the user, since the next step moves it away. The
    // old connection is dropped first so that one subscription is held at a time.
    _userNameSubscription = connect(&user->userName(), &UserName::renamed, &_accounts,
                                    [this](const AccountInfo &renamed) {
                                        _accounts.renameAccount(renamed.address, renamed.name);
                                    });
    // Comes before the password step, which checks isSignedIn() before it turns device sign-in on.
    co_await _authenticated.login(std::move(user), std::move(response));
    co_await _softwareUpdate.loadPreferences(address);
    if (passwordToKeep)
        co_await keepPasswordOnDevice(address, *passwordToKeep);
    co_await _themeManager.loadThemePreference(address);
    // Fetched after the awaits instead of keeping an earlier pointer, as the user may have signed
    // out meanwhile. The sync is detached, so signing in does not wait for the servers.
    User *signedIn = _authenticated.user();
    if (hasServers && signedIn)
        detached(signedIn->syncAll(true), QStringLiteral("sync all servers"));
}

std::optional<AppModel::KeptAside> AppModel::takeKeptAside(const QString &address) {
    if (!_keptAside || _keptAside->address != address)
        return std::nullopt;
    // The exchange empties the member, so a second call for the same address gets nothing. A call
    // for another address returned above and left the offer in place.
    return std::exchange(_keptAside, std::nullopt);
}

QCoro::Task<void> AppModel::keepPasswordOnDevice(QString address, QString password) {
    // Device sign-in is a convenience: nothing here may fail the sign-in.
    try {
        const bool canAuthenticate = co_await _services.deviceAuth.canAuthenticate();
        if (!canAuthenticate)
            co_return;
        const bool stored = co_await _services.deviceAuth.upsertAccountPassword(address, password);
        // Signed-in state is checked again because storing the password was awaited; after a
        // sign-out in between, the preference is left alone.
        if (stored && isSignedIn())
            co_await _services.authPreferences.authentication().setDeviceSigninEnabled(address,
                                                                                       true);
    } catch (...) {
        CoreLog::warn(QStringLiteral("the account password could not be kept on this device"));
    }
}

QCoro::Task<AppModel::CoreSignOut> AppModel::signOutOfCore(bool closing) {
    const User *user = _authenticated.user();
    if (!user)
        co_return CoreSignOut{};
    // A shared handle of its own keeps the account alive through the awaits, even if the User is
    // destroyed meanwhile.
    const std::shared_ptr<AccountUser> account = user->accountHandle();
    std::exception_ptr failure;
    try {
        QFuture<void> done = account->signOut();
        // The time limit applies just when the window is closing; otherwise the wait below has no
        // limit. A future that is already finished needs no watcher.
        if (closing && !done.isFinished()) {
            QFutureWatcher<void> watcher;
            watcher.setFuture(done);
            const auto finished = co_await qCoro(&watcher, &QFutureWatcher<void>::finished,
                                                 _services.closingSignOutLimit);
            // An empty result means the limit passed before the signal came. This is logged but
            // returned without a failure, so signOut goes on and shows no toast.
            if (!finished) {
                CoreLog::warn(QStringLiteral("the core library did not sign out in time"));
                co_return CoreSignOut{};
            }
        }
        co_await done;
    } catch (...) {
        // Kept instead of thrown, so that signOut can finish the application's half before it
        // reports the failure.
        failure = std::current_exception();
    }
    co_return CoreSignOut{failure};
}

QCoro::Task<void> AppModel::signOut(bool navigate, QString routePath) {
    const QPointer<AppModel> self(this);
    // Every dialog goes first, as at the inactivity lock: a dialog of this
    // account left open would be built again for whoever signs in next.
    if (_navigator && isSignedIn())
        _navigator->dismissAllDialogs();
    const CoreSignOut core = co_await signOutOfCore(!navigate);
    const std::exception_ptr failure = core.failure;
    // The model may have been destroyed while the core library was signing out; no member may be
    // touched then.
    if (!self)
        co_return;
    // Awaited before the navigation, so that the target route opens in the signed-out state.
    co_await logout();
    if (navigate && _navigator)
        _navigator->go(routePath);
    if (failure) {
        CoreLog::warn(QStringLiteral("the core library failed to sign out"));
        if (_toast)
            _toast->showErrorMessage(getExceptionMessage(failure));
    }
}

QCoro::Task<void> AppModel::logout() {
    co_await _authenticated.logout();
    QObject::disconnect(_userNameSubscription);
    _accountPageBucket = std::make_shared<PageStorageBucket>();
    _drawerPageBucket = std::make_shared<PageStorageBucket>();
    co_await _themeManager.restoreDefaultTheme();
}

QCoro::Task<void> AppModel::onAutoLockExpired() {
    // Cancelled before the sign-out is awaited, so the lock is not left running during it.
    _services.authPreferences.autoLock().cancel();
    co_await signOut();
}

QCoro::Task<void> AppModel::reloadAccounts() {
    // The list is replaced after the call has succeeded; if it throws, the old accounts stay.
    const std::vector<AccountInfo> accounts = co_await _services.listAccounts();
    _accounts.replaceAll(QList<AccountInfo>(accounts.begin(), accounts.end()));
}

QCoro::Task<void> AppModel::resetPreferencesToDefaults(QString address) {
    // Checked first, so that nothing is reset halfway.
    if (!isSignedIn())
        throw std::logic_error("resetting the preferences needs a signed-in account");
    _services.globalPreferences.resetToDefaults();
    AuthenticationPreference &authentication = _services.authPreferences.authentication();
    // Read before the reset below can clear it, then written back at the end if it was on.
    const bool deviceSignin = co_await authentication.getDeviceSigninEnabled(address);
    co_await _services.authPreferences.resetToDefaults(address);
    co_await _services.userPreferences.resetToDefaults(address, _themeManager);
    if (deviceSignin)
        co_await authentication.setDeviceSigninEnabled(address, true);
}

bool AppModel::isSignedIn() const {
    return _authenticated.user() != nullptr;
}

std::optional<AccountInfo> AppModel::signedInAccount() const {
    User *user = _authenticated.user();
    return user ? std::optional<AccountInfo>(user->userName().account()) : std::nullopt;
}

void AppModel::clearListSelection() {
    if (User *user = _authenticated.user())
        user->documents().clearSelection();
}
