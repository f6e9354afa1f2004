#pragma once

#include "ffi/api/types/Enumeration.h"

// The level of a system message.
TVM_ENUM(SysMessageLevel, info, warn, error, progress, done)
