#pragma once

#include "ffi/CoreLibHandle.h"
#include "ffi/api/application/CoreApplication.h"

#include <memory>

class WireReader;

// The core library's application object: the handle behind CoreApplication.
class ApplicationImpl final : public CoreApplication, public CoreLibHandle {
public:
    // Decodes a returned handle (the pointer and its size hint).
    explicit ApplicationImpl(WireReader &reader);

    // Opens the application object on the documents directory; blocks until
    // the core library answers.
    static std::shared_ptr<ApplicationImpl> create(const QString &path);

    QFuture<Startup> bootup(const QString &deviceInfoJson) override;
    std::vector<QString> currentLogTail() override;
    QFuture<void> deleteLogs() override;
    QFuture<AppLogStatus> logStatus() override;
};
