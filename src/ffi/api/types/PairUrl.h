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

// a pairing link or a server address, with the user name and password the
// server asked for; they reach the server only, are never stored or logged
struct PairUrl_WithLogin {
    QString url{};
    QString userName{};
    QString password{};
};
TVM_VARIANT_VALUE(PairUrl_WithLogin);

// Where a pairing runs.
struct PairUrl : tvm::Union<PairUrl_ShareUrl, PairUrl_ServerOriginUrl, PairUrl_WithLogin> {
    using Union::Union;
};
TVM_VALUE(PairUrl);
