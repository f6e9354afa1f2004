#pragma once

#include "ffi/api/types/AppLogStatus.h"
#include "ffi/api/types/Startup.h"

#include <QFuture>
#include <QString>

#include <vector>

// The core library's application object as its holders see it: created once at
// start-up on the documents directory and kept for the whole process.
// ApplicationImpl is the core library's handle; tests use a fake.
class CoreApplication {
public:
    virtual ~CoreApplication() = default;

    // Boots with the device description; answers the accounts of this device.
    virtual QFuture<Startup> bootup(const QString &deviceInfoJson) = 0;
    // The last lines of the application log; blocks until the core library answers.
    virtual std::vector<QString> currentLogTail() = 0;
    virtual QFuture<void> deleteLogs() = 0;
    virtual QFuture<AppLogStatus> logStatus() = 0;
};
