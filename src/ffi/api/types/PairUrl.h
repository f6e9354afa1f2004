#pragma once

#include "ffi/api/types/Value.h"

// a pairing link made by the offering device
struct PairUrl_ShareUrl {
    QString field0{};
};
TVM_VARIANT_VALUE(PairUrl_ShareUrl);

// the address of the server through which the pairing runs
struct PairUrl_ServerOriginUrl {
    QString field0{};
};
TVM_VARIANT_VALUE(PairUrl_ServerOriginUrl);

// Where a pairing runs.
struct PairUrl : tvm::Union<PairUrl_ShareUrl, PairUrl_ServerOriginUrl> {
    using Union::Union;
};
TVM_VALUE(PairUrl);
