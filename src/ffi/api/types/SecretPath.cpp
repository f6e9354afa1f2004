/*
 * Describes SecretPath to the value codec: the folder id before the secret id.
 */
#include "ffi/api/types/SecretPath.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(SecretPath, folderId, secretId)
