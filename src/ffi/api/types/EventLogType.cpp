#include "ffi/api/types/EventLogType.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(EventLogType_CreateVault)
TVM_VARIANT(EventLogType_SetVaultName)
TVM_VARIANT(EventLogType_SetVaultFlags)
TVM_VARIANT(EventLogType_SetVaultMeta)
TVM_VARIANT(EventLogType_CreateSecret, field0)
TVM_VARIANT(EventLogType_UpdateSecret, field0)
TVM_VARIANT(EventLogType_DeleteSecret, field0)
TVM_UNION(EventLogType)
