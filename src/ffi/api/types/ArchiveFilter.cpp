/*
 * Names the fields of ArchiveFilter for its value description, in declaration order.
 */
#include "ffi/api/types/ArchiveFilter.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(ArchiveFilter, archiveId, includeDocuments)
