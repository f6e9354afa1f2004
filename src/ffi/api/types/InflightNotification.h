#pragma once

#include "ffi/api/types/TransferError.h"
#include "ffi/api/types/TransferOperation.h"
#include "ffi/api/types/Value.h"

// Every notification names the transfer work (transferId, one file operation
// with one server) and the run of it (requestId), by which entries are kept.

// a run was queued; a new run of a transferId replaces its earlier ones
struct InflightNotification_TransferAdded {
    uint64_t transferId = 0;
    uint64_t requestId = 0;
    QString url{};  // the server
    QString name{}; // the stored file
    TransferOperation operation{};
};
TVM_VARIANT_VALUE(InflightNotification_TransferAdded);

struct InflightNotification_TransferUpdate {
    uint64_t transferId = 0;
    uint64_t requestId = 0;
    uint64_t bytesTransferred = 0;
    uint64_t bytesTotal = 0;
};
TVM_VARIANT_VALUE(InflightNotification_TransferUpdate);

// attempt `retry` of at most `maximum` begins
struct InflightNotification_TransferRetry {
    uint64_t transferId = 0;
    uint64_t requestId = 0;
    uint32_t retry = 0;
    uint32_t maximum = 0;
};
TVM_VARIANT_VALUE(InflightNotification_TransferRetry);

struct InflightNotification_TransferError {
    uint64_t transferId = 0;
    uint64_t requestId = 0;
    TransferError reason{};
};
TVM_VARIANT_VALUE(InflightNotification_TransferError);

struct InflightNotification_TransferDone {
    uint64_t transferId = 0;
    uint64_t requestId = 0;
};
TVM_VARIANT_VALUE(InflightNotification_TransferDone);

// The items of the file-transfer stream.
struct InflightNotification
    : tvm::Union<InflightNotification_TransferAdded, InflightNotification_TransferUpdate,
                 InflightNotification_TransferRetry, InflightNotification_TransferError,
                 InflightNotification_TransferDone> {
    using Union::Union;
};
TVM_VALUE(InflightNotification);

// The whole percentage of an update, rounded down and never above 100 even
// when the core counts past its total; nothing while the total is unknown (0).
std::optional<int> transferPercent(const InflightNotification_TransferUpdate &update);
