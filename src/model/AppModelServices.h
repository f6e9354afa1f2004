#pragma once

#include "model/ThemeManager.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class AccountPreferences;
class AccountUser;
class AppLinks;
class AuthPreferences;
class DesktopColorScheme;
class DeviceAuth;
class DeviceData;
class GlobalPreferences;
class PackageData;
class UserPreferences;

// What the application model works with besides its own parts: the
// process-wide services (ApplicationStart passes the application's own) and
// the few hooks that tests replace.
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
    // A fresh account handle of the core library, not signed in.
    std::function<std::shared_ptr<AccountUser>()> createAccountUser;
    // How long a closing window waits for the core library's sign-out.
    std::chrono::milliseconds closingSignOutLimit = std::chrono::seconds(5);
};
