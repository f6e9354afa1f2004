/*
 * Models the final failure of a transfer as a union of four alternatives. Three are empty, so the
 * alternative is the whole message; a cancellation also carries its reason.
 */
#pragma once

#include "ffi/api/types/CancelReason.h"
#include "ffi/api/types/Value.h"

struct TransferError_RetryExhausted {};
TVM_VARIANT_VALUE(TransferError_RetryExhausted);

struct TransferError_FileMissing {};
TVM_VARIANT_VALUE(TransferError_FileMissing);

// a moved file that is gone
struct TransferError_MovedMissing {};
TVM_VARIANT_VALUE(TransferError_MovedMissing);

struct TransferError_Canceled {
    // Starts as unknown, so a default-built cancellation does not claim a particular reason.
    CancelReason field0 = CancelReason::unknown;

    CancelReason reason() const { return field0; }
};
TVM_VARIANT_VALUE(TransferError_Canceled);

// Why a transfer run failed for good.
struct TransferError : tvm::Union<TransferError_RetryExhausted, TransferError_FileMissing,
                                  TransferError_MovedMissing, TransferError_Canceled> {
    using Union::Union;
};
TVM_VALUE(TransferError);
