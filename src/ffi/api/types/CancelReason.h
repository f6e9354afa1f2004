#pragma once

#include "ffi/api/types/Enumeration.h"

// Why a transfer was cancelled.
TVM_ENUM(CancelReason, unknown, shutdown, closed, userCanceled, aborted)
