#pragma once

#include "ffi/api/types/Enumeration.h"

// The TYPE values that only a TEL property takes.
TVM_ENUM(TelephoneType, text, voice, fax, cell, video, pager, textPhone)
