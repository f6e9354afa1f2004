#pragma once

#include "ffi/api/types/Value.h"

// a file that should exist does not; field0 is its path
struct IntegrityFailure_Missing {
    QString field0{};
};
TVM_VARIANT_VALUE(IntegrityFailure_Missing);

// the content of the file at path does not match
struct IntegrityFailure_Corrupted {
    QString path{};
    QString expected{};
    QString actual{};
};
TVM_VARIANT_VALUE(IntegrityFailure_Corrupted);

// the check of the item failed otherwise; field0 is the message
struct IntegrityFailure_Error {
    QString field0{};
};
TVM_VARIANT_VALUE(IntegrityFailure_Error);

// One problem found by an integrity check.
struct IntegrityFailure
    : tvm::Union<IntegrityFailure_Missing, IntegrityFailure_Corrupted, IntegrityFailure_Error> {
    using Union::Union;
};
TVM_VALUE(IntegrityFailure);
