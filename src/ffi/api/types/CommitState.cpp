/*
 * Names the single field of CommitState for its value description.
 */
#include "ffi/api/types/CommitState.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(CommitState, commit)
