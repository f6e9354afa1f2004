#pragma once

#include "ffi/api/types/MergeOutcome.h"
#include "ffi/api/types/Value.h"

// the merge outcome, when the core library gives one
struct RemoteResultValue_Ok {
    std::optional<MergeOutcome> field0{};

    const std::optional<MergeOutcome> &outcome() const { return field0; }
};
TVM_VARIANT_VALUE(RemoteResultValue_Ok);

// the core library's error message
struct RemoteResultValue_Err {
    QString field0{};

    const QString &message() const { return field0; }
};
TVM_VARIANT_VALUE(RemoteResultValue_Err);

// The result of a sync with one server.
struct RemoteResultValue : tvm::Union<RemoteResultValue_Ok, RemoteResultValue_Err> {
    using Union::Union;
};
TVM_VALUE(RemoteResultValue);
