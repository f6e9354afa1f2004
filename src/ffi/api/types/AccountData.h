/*
 * Extends the address and name in AccountInfo with the public key and device id, both as text.
 */
#pragma once

#include "ffi/api/types/AccountInfo.h"
#include "ffi/api/types/Value.h"

// The signed-in account's identity.
struct AccountData {
    AccountInfo account{};
    QString publicKey{};
    QString deviceId{};
};
TVM_VALUE(AccountData);
