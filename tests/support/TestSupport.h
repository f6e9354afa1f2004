#pragma once

// Small helpers shared by the Qt tests.

#include <QObject>
#include <QString>
#include <QTest>

namespace tvmtest {

// Finds a child by its control key (objectName); the test fails with the
// missing name instead of crashing on a null pointer.
template <typename T = QObject> T *byKey(QObject *root, const QString &key) {
    T *found = root->findChild<T *>(key);
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no control with key \"%1\"").arg(key)), __FILE__,
                     __LINE__);
    return found;
}

// The folder that holds the test fixtures (tests/data).
inline QString dataPath(const QString &relative) {
    return qEnvironmentVariable("TVM_TEST_DATA") + QLatin1Char('/') + relative;
}

} // namespace tvmtest
