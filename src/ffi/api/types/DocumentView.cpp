/*
 * Describes the document views for the codec: each variant with its fields, then the union over
 * them. DocumentView_Favorites lists no field, as choosing it says everything.
 */
#include "ffi/api/types/DocumentView.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(DocumentView_All, ignoredTypes)
TVM_VARIANT(DocumentView_Vault, field0)
TVM_VARIANT(DocumentView_TypeId, field0)
TVM_VARIANT(DocumentView_Favorites)
TVM_VARIANT(DocumentView_Tags, field0)
TVM_VARIANT(DocumentView_Contact, includeTypes)
TVM_VARIANT(DocumentView_Documents, vaultId, identifiers)
TVM_UNION(DocumentView)
