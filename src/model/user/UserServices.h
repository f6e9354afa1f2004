#pragma once

#include <QString>

#include <chrono>
#include <functional>

class AppNavigator;
class ListKeyRegistry;
class MessageBuilder;
class UserPreferences;

// What a signed-in user works with besides its account handle. A null
// pointer means the process-wide instance; tests give their own.
struct UserServices {
    UserPreferences *preferences = nullptr;
    ListKeyRegistry *lists = nullptr;
    const MessageBuilder *messageBuilder = nullptr;
    // The router: the current location and navigation. Without one no list
    // is focused and sync handling never navigates.
    AppNavigator *navigator = nullptr;
    // Where failures that are swallowed go; by default the core library's
    // warning log.
    std::function<void(const QString &line)> warningLog;
    // How long a finished transfer's row stays on the transfers page.
    std::chrono::milliseconds transferDoneDelay = std::chrono::seconds(5);
};
