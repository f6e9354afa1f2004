/*
 * Describes QueryFilter to the value codec, its three lists in declaration order.
 */
#include "ffi/api/types/QueryFilter.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(QueryFilter, tags, folders, types)
