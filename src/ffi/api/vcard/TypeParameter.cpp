/*
 * Describes five variants and their union; Home and Work list no fields because they carry no
 * data.
 */
#include "ffi/api/vcard/TypeParameter.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(TypeParameter_Home)
TVM_VARIANT(TypeParameter_Work)
TVM_VARIANT(TypeParameter_Telephone, field0)
TVM_VARIANT(TypeParameter_Related, field0)
TVM_VARIANT(TypeParameter_Extension_, field0)
TVM_UNION(TypeParameter)
