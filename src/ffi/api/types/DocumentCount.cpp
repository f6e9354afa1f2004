/*
 * Names the fields of DocumentCount for its value description, in declaration order.
 */
#include "ffi/api/types/DocumentCount.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(DocumentCount, vaults, kinds, tags, favorites)
