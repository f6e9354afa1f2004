#pragma once

#include "ffi/api/types/Enumeration.h"

// The VALUE parameter. Its indices are not the tags of AnyProperty, which has
// an order of its own.
TVM_ENUM(ValueType, text, uri, date, time, dateTime, dateAndOrTime, timestamp, boolean, integer,
         float_, utcOffset, languageTag)
