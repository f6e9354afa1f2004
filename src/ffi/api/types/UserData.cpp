/*
 * Lists the three fields in wire order for every value operation.
 */
#include "ffi/api/types/UserData.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(UserData, fields, comment, extraText)
