/*
 * Describes SecurityReportResult to the value codec: the rows, then the optional failure text.
 */
#include "ffi/api/types/SecurityReportResult.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(SecurityReportResult, rows, breachCheckFailure)
