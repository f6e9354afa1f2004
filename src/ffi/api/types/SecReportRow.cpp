/*
 * Describes SecReportRow to the value codec, its four fields in declaration order.
 */
#include "ffi/api/types/SecReportRow.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(SecReportRow, document, fieldId, score, breached)
