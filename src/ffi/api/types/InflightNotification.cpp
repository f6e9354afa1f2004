#include "ffi/api/types/InflightNotification.h"

#include "ffi/api/types/WholePercent.h"
#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(InflightNotification_TransferAdded, transferId, requestId, url, name, operation)
TVM_VARIANT(InflightNotification_TransferUpdate, transferId, requestId, bytesTransferred,
            bytesTotal)
TVM_VARIANT(InflightNotification_TransferRetry, transferId, requestId, retry, maximum)
TVM_VARIANT(InflightNotification_TransferError, transferId, requestId, reason)
TVM_VARIANT(InflightNotification_TransferDone, transferId, requestId)
TVM_UNION(InflightNotification)

std::optional<int> transferPercent(const InflightNotification_TransferUpdate &update) {
    return tvm::wholePercent(update.bytesTransferred, update.bytesTotal);
}
