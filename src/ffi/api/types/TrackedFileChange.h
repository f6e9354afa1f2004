/*
 * Models one change to a stored file as a union. Creation and deletion name a single SecretPath,
 * while a move names two.
 */
#pragma once

#include "ffi/api/types/SecretPath.h"
#include "ffi/api/types/Value.h"

struct TrackedFileChange_Created {
    SecretPath field0{};
    QString field1{};
};
TVM_VARIANT_VALUE(TrackedFileChange_Created);

// A single name serves both ends: the change is from one folder and secret to another.
struct TrackedFileChange_Moved {
    QString name{};
    SecretPath from{};
    SecretPath dest{};
};
TVM_VARIANT_VALUE(TrackedFileChange_Moved);

struct TrackedFileChange_Deleted {
    SecretPath field0{};
    QString field1{};
};
TVM_VARIANT_VALUE(TrackedFileChange_Deleted);

// A stored file created, moved or deleted.
struct TrackedFileChange
    : tvm::Union<TrackedFileChange_Created, TrackedFileChange_Moved, TrackedFileChange_Deleted> {
    using Union::Union;
};
TVM_VALUE(TrackedFileChange);
