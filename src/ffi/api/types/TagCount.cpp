/*
 * Describes TagCount to the value codec: the tag's name, then its count.
 */
#include "ffi/api/types/TagCount.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(TagCount, name, count)
