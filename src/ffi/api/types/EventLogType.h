#pragma once

#include "ffi/api/types/Value.h"

// "Vault" is the core library's word for a folder.

struct EventLogType_CreateVault {};
TVM_VARIANT_VALUE(EventLogType_CreateVault);

struct EventLogType_SetVaultName {};
TVM_VARIANT_VALUE(EventLogType_SetVaultName);

struct EventLogType_SetVaultFlags {};
TVM_VARIANT_VALUE(EventLogType_SetVaultFlags);

struct EventLogType_SetVaultMeta {};
TVM_VARIANT_VALUE(EventLogType_SetVaultMeta);

// field0 is the secret's id
struct EventLogType_CreateSecret {
    QUuid field0{};
};
TVM_VARIANT_VALUE(EventLogType_CreateSecret);

struct EventLogType_UpdateSecret {
    QUuid field0{};
};
TVM_VARIANT_VALUE(EventLogType_UpdateSecret);

struct EventLogType_DeleteSecret {
    QUuid field0{};
};
TVM_VARIANT_VALUE(EventLogType_DeleteSecret);

// What an event of a folder's log did.
struct EventLogType
    : tvm::Union<EventLogType_CreateVault, EventLogType_SetVaultName, EventLogType_SetVaultFlags,
                 EventLogType_SetVaultMeta, EventLogType_CreateSecret, EventLogType_UpdateSecret,
                 EventLogType_DeleteSecret> {
    using Union::Union;
};
TVM_VALUE(EventLogType);
