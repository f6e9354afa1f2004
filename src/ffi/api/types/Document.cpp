/*
 * Names the fields of Document for its value description, the two ids first.
 */
#include "ffi/api/types/Document.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(Document, folderId, secretId, meta, extra)
