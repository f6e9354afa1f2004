#pragma once

// The core library's application object for tests that never load the core
// library: boots with the accounts it is given and records what it was asked.

#include "ffi/api/application/CoreApplication.h"

#include <QFuture>
#include <QPromise>
#include <QStringList>

class FakeCoreApplication : public CoreApplication {
public:
    // What bootup answers.
    std::vector<AccountInfo> accounts;
    // The device descriptions bootup received.
    QStringList bootedWith;
    std::vector<QString> logTail;

    QFuture<Startup> bootup(const QString &deviceInfoJson) override {
        bootedWith.append(deviceInfoJson);
        return ready(Startup{accounts});
    }
    std::vector<QString> currentLogTail() override { return logTail; }
    QFuture<void> deleteLogs() override {
        QPromise<void> promise;
        promise.start();
        promise.finish();
        return promise.future();
    }
    QFuture<AppLogStatus> logStatus() override { return ready(AppLogStatus{}); }

    template <typename T> static QFuture<T> ready(T value) {
        QPromise<T> promise;
        promise.start();
        promise.addResult(std::move(value));
        promise.finish();
        return promise.future();
    }
};
