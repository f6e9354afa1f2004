/*
 * Hands the address to the core library unchanged and returns its verdict.
 */
#include "ffi/api/user/UserApi.h"

#include "ffi/CoreLibApi.h"

namespace tvm::user {

bool validateWebUrl(const QString &url) {
    return CoreLibApi::apiUserValidateWebUrl(url);
}

} // namespace tvm::user
