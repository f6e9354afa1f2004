/*
 * Names the fields of AppLogStatus for its value description, including the number that is only
 * carried.
 */
#include "ffi/api/types/AppLogStatus.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(AppLogStatus, logFile, secondNumber, logFiles, totalSize)
