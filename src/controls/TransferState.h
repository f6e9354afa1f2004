#pragma once

#include "ffi/api/types/InflightNotification.h"
#include "ffi/api/types/TransferError.h"

#include <cstdint>
#include <variant>

// What a transfer row shows: nothing reported yet, progress with a known
// total, a retry, a failure, or done.
struct TransferPending {};
struct TransferInProgress {
    uint64_t bytesTotal = 0;
    double value = 0;
};
struct TransferRetry {
    int retry = 0;
    int maximum = 0;
};
struct TransferFailure {
    TransferError reason;
};
struct TransferDone {};

using TransferState =
    std::variant<TransferPending, TransferInProgress, TransferRetry, TransferFailure, TransferDone>;

// Applies one event of the row's request; true when the status changed. An
// update with a total of 0 and a new transfer change nothing.
bool applyTransferEvent(TransferState &state, const InflightNotification &event);

// The floor of the fraction in whole percent, at most 100.
int transferPercentOf(const TransferInProgress &progress);
