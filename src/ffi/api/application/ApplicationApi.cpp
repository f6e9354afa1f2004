/*
 * Forwards log lines to the core library, one call per level, and returns its future without
 * waiting on it.
 */
#include "ffi/api/application/ApplicationApi.h"

#include "ffi/CoreLibApi.h"

namespace tvm::application {

QFuture<void> logInfo(const QString &message) {
    return CoreLibApi::apiApplicationLogInfo(message);
}

QFuture<void> logWarn(const QString &message) {
    return CoreLibApi::apiApplicationLogWarn(message);
}

} // namespace tvm::application
