/*
 * Names the fields of ChangeNotification for its value description, including those that are not
 * read.
 */
#include "ffi/api/types/ChangeNotification.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(ChangeNotification, firstText, secondText, thirdText, outcome, result)
