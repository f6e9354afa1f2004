// The bridge's exception types are header-only; this unit keeps the bridge
// library non-empty and checks that the headers stand on their own.
#include "ffi/CoreLibError.h"
#include "ffi/CoreLibHandleDisposed.h"
#include "ffi/CoreLibPanic.h"
#include "ffi/CoreLibStateError.h"
