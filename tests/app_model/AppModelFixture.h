#pragma once

// An application model over a fresh documents folder and fresh settings,
// with fakes for the device's secure storage and owner verification and for
// the router's side. The account preferences live in the core library or,
// for tests that never boot it, in memory. The sign-in state and the themes
// the model wears are written to one journal.

#include "FakePreferenceStore.h"
#include "ModelTestSupport.h"

#include "ffi/CoreLib.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "model/AppModel.h"
#include "model/build/PackageData.h"
#include "model/device/DeviceAuth.h"
#include "model/device/DeviceData.h"
#include "model/preferences/AccountPreferences.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "platform/AppLinks.h"
#include "platform/DesktopColorScheme.h"

#include "TaskProbe.h"
#include "fakes/FakeAccountUser.h"
#include "fakes/FakeAppNavigator.h"
#include "fakes/FakeDialogOpeners.h"
#include "fakes/FakeLocalAuthentication.h"
#include "fakes/FakeSecureStorage.h"
#include "fakes/FakeToastPresenter.h"

#include <QDBusConnection>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroFuture>

#include <memory>
#include <stdexcept>

namespace tvmtest {

// Loads the core library, as every test against it does first.
inline QCoro::Task<void> initialiseBridge() {
    QFuture<void> ready = CoreLib::init();
    co_await ready;
}

inline PackageInfo testPackage() {
    return PackageInfo{QStringLiteral("Tolven Marrisca"), QStringLiteral("tolven-marrisca"),
                       QStringLiteral("0.1.0"), QStringLiteral("7")};
}

struct AppModelFixture {
    enum class Store { core, memory };

    QTemporaryDir folder;
    std::shared_ptr<QStringList> journal = std::make_shared<QStringList>();
    FakePreferenceStore memoryStore;
    AccountPreferences memoryPreferences{memoryStore};
    AccountPreferences &accountPreferences;
    FakeSecureStorage storage;
    FakeLocalAuthentication localAuthentication;
    DeviceAuth deviceAuth{DeviceSecurityAuth(storage, localAuthentication), [] {}};
    // The length of one minute of the inactivity lock, shortened by tests
    // that let it expire.
    static inline std::chrono::milliseconds lockMinute = std::chrono::minutes(1);
    AuthPreferences authPreferences{accountPreferences, lockMinute};
    UserPreferences userPreferences{accountPreferences, authPreferences.autoLock()};
    GlobalPreferences globalPreferences{std::make_unique<QSettings>(
        folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat)};
    PackageData package;
    DeviceData device;
    AppLinks links;
    DesktopColorScheme desktop{QDBusConnection(QStringLiteral("no bus"))};
    // The core library's objects; a test swaps in fakes before it calls the model.
    std::function<std::shared_ptr<CoreApplication>(const QString &)> openApplication =
        &ApplicationImpl::create;
    std::function<std::shared_ptr<AccountUser>()> createAccountUser = &AccountUserImpl::create;
    std::function<QFuture<std::vector<AccountInfo>>()> listAccounts =
        &AccountUserImpl::listAccounts;
    FakeAppNavigator navigator;
    FakeDialogOpeners dialogs;
    FakeToastPresenter toast;
    std::unique_ptr<AppModel> model;

    // documents: the folder the core library keeps its data in; empty for
    // a fresh one inside this fixture's folder.
    explicit AppModelFixture(Store store = Store::core, QString documents = {},
                             std::chrono::milliseconds closingLimit = std::chrono::seconds(5))
        : accountPreferences(store == Store::core ? AccountPreferences::instance()
                                                  : memoryPreferences) {
        if (documents.isEmpty())
            documents = folder.filePath(QStringLiteral("documents"));
        package.initialize(testPackage());
        device.initialize(DeviceInfo({{QStringLiteral("name"), QStringLiteral("Debian")}}));
        model = std::make_unique<AppModel>(AppModelServices{
            .authPreferences = authPreferences,
            .globalPreferences = globalPreferences,
            .accountPreferences = accountPreferences,
            .userPreferences = userPreferences,
            .deviceAuth = deviceAuth,
            .deviceData = device,
            .packageData = package,
            .appLinks = links,
            .desktop = desktop,
            .applyTheme = [j = journal](const QString &id,
                                        bool) { j->append(QStringLiteral("theme ") + id); },
            .documentsDirectory = [documents] { return documents; },
            .openApplication = [this](const QString &path) { return openApplication(path); },
            .createAccountUser = [this] { return createAccountUser(); },
            .listAccounts = [this] { return listAccounts(); },
            .closingSignOutLimit = closingLimit,
        });
        model->attachUi(&navigator, &dialogs, &toast);
        Authenticated *authenticated = &model->authenticated();
        QObject::connect(authenticated, &Notifier::changed, [j = journal, authenticated] {
            j->append(authenticated->user() ? QStringLiteral("signed in")
                                            : QStringLiteral("signed out"));
        });
    }

    // The core library ends an account's streams when it signs out; a test
    // that leaves its account signed in would leave them running.
    ~AppModelFixture() {
        if (model && model->isSignedIn())
            finish(model->signOut(false));
    }
    AppModelFixture(const AppModelFixture &) = delete;
    AppModelFixture &operator=(const AppModelFixture &) = delete;

    // Signs in through a recording account handle that answers as the core
    // library would for a fresh account without servers. target: the model,
    // when something else has taken it over from the fixture.
    std::shared_ptr<FakeAccountUser> signInFake(const AccountInfo &account,
                                                AppModel *target = nullptr) {
        auto fake = std::make_shared<FakeAccountUser>();
        fake->answer("signIn",
                     SigninResult(SigninResult_Success{SignInResponse{.account = account}}));
        createAccountUser = [fake] { return fake; };
        AppModel &signingIn = target ? *target : *model;
        if (!finish(signingIn.signIn(account.address, QStringLiteral("pass"), false)))
            throw std::runtime_error("the fake sign-in was locked");
        return fake;
    }
};

} // namespace tvmtest
