/*
 * Describes SysMessageCount to the value codec: the total, then the four unread counts.
 */
#include "ffi/api/types/SysMessageCount.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(SysMessageCount, total, unread, unreadInfo, unreadWarn, unreadError)
