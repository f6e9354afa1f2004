#pragma once

#include "ffi/api/types/SignInResponse.h"
#include "ffi/api/types/Value.h"

struct SigninResult_Success {
    SignInResponse field0{};

    const SignInResponse &response() const { return field0; }
};
TVM_VARIANT_VALUE(SigninResult_Success);

// the account is already signed in on this device, in another window
struct SigninResult_Locked {};
TVM_VARIANT_VALUE(SigninResult_Locked);

// The answer of a sign-in.
struct SigninResult : tvm::Union<SigninResult_Success, SigninResult_Locked> {
    using Union::Union;
};
TVM_VALUE(SigninResult);
