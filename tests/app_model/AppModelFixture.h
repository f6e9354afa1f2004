#pragma once

// An application model over a fresh documents folder and fresh settings,
// with fakes for the user model, the device's secure storage and owner
// verification, and the router's side. Everything the model does is written
// to one journal.

#include "FakeUserSession.h"

#include "app/DeviceAuth.h"
#include "app/DeviceData.h"
#include "app/PackageData.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "model/AppLinks.h"
#include "model/AppModel.h"
#include "model/preferences/AccountPreferences.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "platform/DesktopColorScheme.h"

#include "TaskProbe.h"
#include "fakes/FakeAppNavigator.h"
#include "fakes/FakeDialogOpeners.h"
#include "fakes/FakeLocalAuthentication.h"
#include "fakes/FakeSecureStorage.h"
#include "fakes/FakeToastPresenter.h"

#include <QDBusConnection>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace tvmtest {

// The task's value once it has finished; its failure is rethrown with the
// same text as std::runtime_error.
template <typename T> T finish(QCoro::Task<T> task, int timeoutMs = 20000) {
    const auto state = probe(std::move(task));
    if (!QTest::qWaitFor([&] { return state->done; }, timeoutMs))
        throw std::runtime_error("the task did not finish");
    if (state->failed())
        throw std::runtime_error(state->error.toStdString());
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

inline PackageInfo testPackage() {
    return PackageInfo{QStringLiteral("Tolven Marrisca"), QStringLiteral("tolven-marrisca"),
                       QStringLiteral("0.1.0"), QStringLiteral("7")};
}

struct AppModelFixture {
    QTemporaryDir folder;
    std::shared_ptr<QStringList> journal = std::make_shared<QStringList>();
    FakeUserSession session{journal};
    FakeSecureStorage storage;
    FakeLocalAuthentication localAuthentication;
    DeviceAuth deviceAuth{DeviceSecurityAuth(storage, localAuthentication), [] {}};
    AuthPreferences authPreferences{AccountPreferences::instance()};
    UserPreferences userPreferences{AccountPreferences::instance(), authPreferences.autoLock()};
    GlobalPreferences globalPreferences{std::make_unique<QSettings>(
        folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat)};
    PackageData package;
    DeviceData device;
    AppLinks links;
    DesktopColorScheme desktop{QDBusConnection(QStringLiteral("no bus"))};
    std::function<std::shared_ptr<AccountUser>()> createAccountUser = &AccountUserImpl::create;
    FakeAppNavigator navigator;
    FakeDialogOpeners dialogs;
    FakeToastPresenter toast;
    std::unique_ptr<AppModel> model;

    // documents: the folder the core library keeps its data in; empty for
    // a fresh one inside this fixture's folder.
    explicit AppModelFixture(QString documents = {},
                             std::chrono::milliseconds closingLimit = std::chrono::seconds(5)) {
        if (documents.isEmpty())
            documents = folder.filePath(QStringLiteral("documents"));
        package.initialize(testPackage());
        device.initialize(DeviceInfo({{QStringLiteral("name"), QStringLiteral("Debian")}}));
        model = std::make_unique<AppModel>(AppModelServices{
            .authPreferences = authPreferences,
            .globalPreferences = globalPreferences,
            .accountPreferences = AccountPreferences::instance(),
            .userPreferences = userPreferences,
            .deviceAuth = deviceAuth,
            .deviceData = device,
            .packageData = package,
            .appLinks = links,
            .desktop = desktop,
            .applyTheme = [j = journal](const QString &id,
                                        bool) { j->append(QStringLiteral("theme ") + id); },
            .session = session,
            .documentsDirectory = [documents] { return documents; },
            .createAccountUser = [this] { return createAccountUser(); },
            .closingSignOutLimit = closingLimit,
        });
        model->attachUi(&navigator, &dialogs, &toast);
    }
};

} // namespace tvmtest
