#pragma once

#include <QString>

// The current call stack as text, one frame per line, for the debug part of
// a few bridge failure messages. Empty where the platform offers no trace.
class StackTrace {
public:
    static QString current();
};
