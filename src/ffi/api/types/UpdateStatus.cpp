/*
 * Describes the update answer's eleven fields once, for comparing and wire coding alike.
 */
#include "ffi/api/types/UpdateStatus.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(UpdateStatus, platform, secondNumber, updateAvailable, version, fifthNumber,
           downloadLabel, downloadUrl, digest, size, signature, releaseNotes)
