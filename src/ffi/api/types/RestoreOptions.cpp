/*
 * Describes RestoreOptions to the value codec; the folder list is its one field.
 */
#include "ffi/api/types/RestoreOptions.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(RestoreOptions, selectedFolders)
