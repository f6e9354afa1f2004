/*
 * Describes SysMessage to the value codec, its eight fields in declaration order.
 */
#include "ffi/api/types/SysMessage.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(SysMessage, id, created, title, subTitle, content, priority, isRead, level)
