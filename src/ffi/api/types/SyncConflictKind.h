#pragma once

#include "ffi/api/types/Enumeration.h"

// How two devices' changes of one secret met: two edits, neither writer
// having seen the other's; or a deletion that an edit its writer had not
// seen undid, the secret kept.
TVM_ENUM(SyncConflictKind, concurrentEdit, deleteUndone)
