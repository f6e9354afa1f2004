#pragma once

#include "model/ThemeManager.h"

#include <QFuture>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

struct AccountInfo;
class AccountPreferences;
class AccountUser;
class AppLinks;
class AuthPreferences;
class CoreApplication;
class DesktopColorScheme;
class DeviceAuth;
class DeviceData;
class GlobalPreferences;
class PackageData;
class UserPreferences;

// What the application model works with besides its own parts: the
// process-wide services (ApplicationStart passes the application's own) and
// the few hooks that tests replace. The model makes core library objects only
// through these, so that it runs against fakes as well.
struct AppModelServices {
    AuthPreferences &authPreferences;
    GlobalPreferences &globalPreferences;
    AccountPreferences &accountPreferences;
    UserPreferences &userPreferences;
    DeviceAuth &deviceAuth;
    const DeviceData &deviceData;
    const PackageData &packageData;
    AppLinks &appLinks;
    DesktopColorScheme &desktop;
    // Puts the chosen theme on the whole application.
    ThemeManager::Applier applyTheme;
    // Where the core library keeps its data.
    std::function<QString()> documentsDirectory;
    // Opens the core library's application object on the documents directory.
    std::function<std::shared_ptr<CoreApplication>(const QString &documents)> openApplication;
    // A fresh account handle of the core library, not signed in.
    std::function<std::shared_ptr<AccountUser>()> createAccountUser;
    // The accounts of this device, as the core library lists them.
    std::function<QFuture<std::vector<AccountInfo>>()> listAccounts;
    // How long a closing window waits for the core library's sign-out.
    std::chrono::milliseconds closingSignOutLimit = std::chrono::seconds(5);
};
