#include "ffi/api/types/Inventory.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(Inventory, address, identity, folders, exists, existingName)
