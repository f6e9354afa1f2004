#include "ffi/api/application/ApplicationImpl.h"

#include "ffi/CoreLibApi.h"

#include <optional>

ApplicationImpl::ApplicationImpl(WireReader &reader)
    : CoreLibHandle(reader, QStringLiteral("Application")) {}

std::shared_ptr<ApplicationImpl> ApplicationImpl::create(const QString &path) {
    return CoreLibApi::apiApplicationApplicationNew(path);
}

QFuture<Startup> ApplicationImpl::bootup(const QString &deviceInfoJson) {
    // The third value is reserved and always travels absent.
    return CoreLibApi::apiApplicationApplicationBootup(*this, deviceInfoJson, std::nullopt);
}

std::vector<QString> ApplicationImpl::currentLogTail() {
    // No line limit: the core library answers its default tail.
    return CoreLibApi::apiApplicationApplicationCurrentLogTail(*this, std::nullopt);
}

QFuture<void> ApplicationImpl::deleteLogs() {
    return CoreLibApi::apiApplicationApplicationDeleteLogs(*this);
}

QFuture<AppLogStatus> ApplicationImpl::logStatus() {
    return CoreLibApi::apiApplicationApplicationLogStatus(*this);
}
