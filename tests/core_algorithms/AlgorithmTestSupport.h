#pragma once

#include <QCryptographicHash>
#include <QString>

#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <functional>

namespace algotest {

// The folder of the test fixtures (tests/data).
inline QString dataPath(const QString &relative) {
    return qEnvironmentVariable("TVM_TEST_DATA") + QLatin1Char('/') + relative;
}

inline QString sha1Hex(const QString &password) {
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// The message of the CoreAlgorithmError that `call` throws, or "" when it
// throws none.
template <typename Error> QString errorOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const Error &e) {
        return e.message();
    }
    return {};
}

} // namespace algotest
