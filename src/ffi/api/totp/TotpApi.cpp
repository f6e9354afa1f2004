/*
 * Forwards both one-time-password calls to the core library. Each takes the whole URL, since
 * nothing is kept here between calls.
 */
#include "ffi/api/totp/TotpApi.h"

#include "ffi/CoreLibApi.h"

namespace tvm::totp {

QFuture<Secret> getTotpSecretByUri(const QString &url) {
    return CoreLibApi::apiTotpGetTotpSecretByUri(url);
}

QFuture<TotpState> getTotpState(const QString &url) {
    return CoreLibApi::apiTotpGetTotpState(url);
}

} // namespace tvm::totp
