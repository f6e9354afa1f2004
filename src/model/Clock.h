#pragma once

#include <QDateTime>

// Where the current time comes from. Everything that reads the time takes a
// Clock, so that tests can set it; the application uses Clock::system().
class Clock {
public:
    virtual ~Clock() = default;

    // The current time in UTC.
    virtual QDateTime now() const = 0;

    static const Clock &system();
};
