#pragma once

// Waits for a bridge answer on the event loop; throws what it failed with.

#include "TimeScale.h"

#include <QDeadlineTimer>
#include <QFuture>
#include <QTest>

#include <stdexcept>
#include <type_traits>

namespace tvmtest {

template <typename T> T settled(QFuture<T> future) {
    QDeadlineTimer deadline(scaledMs(20000));
    while (!future.isFinished() && !deadline.hasExpired())
        QTest::qWait(5);
    if (!future.isFinished())
        throw std::runtime_error("the core library did not answer");
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

} // namespace tvmtest
