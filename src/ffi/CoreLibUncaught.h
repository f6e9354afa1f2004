#pragma once

#include <exception>
#include <functional>

// Where failures go that no caller can receive: an error reply to the start
// call of a stream, a stream error nobody listens for, a listener that threw.
// Start-up installs the application's error handler here.
class CoreLibUncaught {
public:
    using Handler = std::function<void(std::exception_ptr)>;

    // Replaces the handler; an empty handler restores the default, which logs
    // that a failure went unhandled (never its text).
    static void setHandler(Handler handler);
    static void report(std::exception_ptr error);
};
