#pragma once

#include "model/Clock.h"

// A clock that stands still until the test moves it.
class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC))
        : _now(std::move(start)) {}

    QDateTime now() const override { return _now; }
    void set(QDateTime time) { _now = std::move(time); }
    void advance(qint64 milliseconds) { _now = _now.addMSecs(milliseconds); }

private:
    QDateTime _now;
};
