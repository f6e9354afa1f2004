/*
 * Leaves the judgement of a pairing link to the core library; no link rule is kept here.
 */
#include "ffi/api/device/DeviceApi.h"

#include "ffi/CoreLibApi.h"

namespace tvm::device {

bool validatePairUrl(const QString &url) {
    return CoreLibApi::apiDeviceValidatePairUrl(url);
}

} // namespace tvm::device
