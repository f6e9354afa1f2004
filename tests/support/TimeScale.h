#pragma once

// The one factor by which the tests' bounds on waiting grow on a slow or
// busy machine: TVM_TEST_TIME_SCALE (a number, 1 when unset, never below 1).
// Tests wait for the state they need; these bounds only decide when waiting
// has become a failure, so raising them slows only a failing run.

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <limits>

namespace tvmtest {

inline double timeScale() {
    static const double scale = [] {
        bool ok = false;
        const double given = qEnvironmentVariable("TVM_TEST_TIME_SCALE").toDouble(&ok);
        return ok ? std::max(1.0, given) : 1.0;
    }();
    return scale;
}

// `ms` milliseconds grown by the factor.
inline int scaledMs(qint64 ms) {
    return int(std::min<double>(double(ms) * timeScale(), double(std::numeric_limits<int>::max())));
}

inline std::chrono::milliseconds scaled(std::chrono::milliseconds limit) {
    return std::chrono::milliseconds(scaledMs(limit.count()));
}

} // namespace tvmtest
