#pragma once

#include <QDateTime>

// Where the current time comes from. Everything that reads the time takes a
// Clock, so that tests can set it; the application uses Clock::system().
class Clock {
public:
    virtual ~Clock() = default;

    // The current time in UTC.
    virtual QDateTime now() const = 0;
    // The current time in microseconds since 1970-01-01T00:00:00Z. QDateTime
    // stops at milliseconds; a clock that knows finer steps says so here.
    virtual qint64 microsecondsSinceEpoch() const { return now().toMSecsSinceEpoch() * 1000; }

    static const Clock &system();
};
