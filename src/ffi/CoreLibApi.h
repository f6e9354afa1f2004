#pragma once

#include "ffi/CoreLibOperation.h"
#include "ffi/calls/CallList.h"

// Every numbered call as one operation, named after the core library's
// function path, with the parameters and result its description gives:
//
//     QFuture<SigninResult> f =
//         CoreLibApi::apiUserAccountUserSignIn(user, address, password);
//     CoreStream<FileProgressEvent> s =
//         CoreLibApi::apiUserAccountUserCreateSecret(user, folder, meta, secret);
//
// The operations are generated from the one call list, so none can be
// missing or differ from the description. The facades (the area functions,
// ApplicationImpl, PairingAcceptImpl, AccountUserImpl, …) forward to them.
class CoreLibApi {
public:
#define TVM_DETAIL_DECLARE_OPERATION(Id, Operation)                                                \
    static constexpr CoreLibOperation<tvm::calls::Call<Id>> Operation{};
    TVM_CALL_LIST(TVM_DETAIL_DECLARE_OPERATION)
#undef TVM_DETAIL_DECLARE_OPERATION
};
