#pragma once

#include "ffi/CoreLibHandle.h"
#include "ffi/api/types/AppLogStatus.h"
#include "ffi/api/types/Startup.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <vector>

class WireReader;

// The core library's application object: created once at start-up on the
// documents directory and kept for the whole process.
class ApplicationImpl final : public CoreLibHandle {
public:
    // Decodes a returned handle (the pointer and its size hint).
    explicit ApplicationImpl(WireReader &reader);

    // Opens the application object on the documents directory; blocks until
    // the core library answers.
    static std::shared_ptr<ApplicationImpl> create(const QString &path);

    // Boots with the device description; answers the accounts of this device.
    QFuture<Startup> bootup(const QString &deviceInfoJson);
    // The last lines of the application log; blocks until the core library answers.
    std::vector<QString> currentLogTail();
    QFuture<void> deleteLogs();
    QFuture<AppLogStatus> logStatus();
};
