/*
 * Models one change in device trust as a union of two alternatives with the same single text, so
 * only the alternative separates trusting from revoking.
 */
#pragma once

#include "ffi/api/types/Value.h"

struct TrackedDeviceChange_Trusted {
    QString field0{};
};
TVM_VARIANT_VALUE(TrackedDeviceChange_Trusted);

struct TrackedDeviceChange_Revoked {
    QString field0{};
};
TVM_VARIANT_VALUE(TrackedDeviceChange_Revoked);

// A device trusted or revoked.
struct TrackedDeviceChange : tvm::Union<TrackedDeviceChange_Trusted, TrackedDeviceChange_Revoked> {
    using Union::Union;
};
TVM_VALUE(TrackedDeviceChange);
