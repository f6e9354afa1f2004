#include "ffi/api/types/ContactImportProgress.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(ContactImportProgress_Ready, total)
TVM_VARIANT(ContactImportProgress_Item, label, index)
TVM_UNION(ContactImportProgress)
