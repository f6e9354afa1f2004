/*
 * Gathers in one value what a successful sign-in hands over: the account, its folders, servers and
 * devices, and the document and message counts. SigninResult_Success carries it as its payload.
 */
#pragma once

#include "ffi/api/types/AccountInfo.h"
#include "ffi/api/types/DocumentCount.h"
#include "ffi/api/types/Origin.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/SysMessageCount.h"
#include "ffi/api/types/TrustedDevice.h"
#include "ffi/api/types/Value.h"

// Everything the signed-in account starts from.
struct SignInResponse {
    AccountInfo account{};
    DocumentCount documentCount{};
    std::vector<Summary> folders{};
    // Held apart from the devices list, so no search by publicId is needed to find it.
    TrustedDevice currentDevice{};
    std::vector<Origin> servers{};
    std::vector<TrustedDevice> devices{};
    SysMessageCount messageCount{};
};
TVM_VALUE(SignInResponse);
