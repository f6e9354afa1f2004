#pragma once

#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/Kind.h"

// every document, except those of the ignored types
struct DocumentView_All {
    std::optional<std::vector<SecretType>> ignoredTypes{};
};
TVM_VARIANT_VALUE(DocumentView_All);

// the documents of one folder
struct DocumentView_Vault {
    QUuid field0{};
};
TVM_VARIANT_VALUE(DocumentView_Vault);

// the documents of one type; travels as the index, not the numeric id
struct DocumentView_TypeId {
    SecretType field0 = SecretType::account;
};
TVM_VARIANT_VALUE(DocumentView_TypeId);

struct DocumentView_Favorites {};
TVM_VARIANT_VALUE(DocumentView_Favorites);

// the documents that carry the given tags
struct DocumentView_Tags {
    std::vector<QString> field0{};
};
TVM_VARIANT_VALUE(DocumentView_Tags);

// contacts whose card kind is included
struct DocumentView_Contact {
    std::optional<std::vector<Kind>> includeTypes{};
};
TVM_VARIANT_VALUE(DocumentView_Contact);

// the given secrets of one folder
struct DocumentView_Documents {
    QUuid vaultId{};
    std::vector<QUuid> identifiers{};
};
TVM_VARIANT_VALUE(DocumentView_Documents);

// Which documents a list asks the core library for.
struct DocumentView
    : tvm::Union<DocumentView_All, DocumentView_Vault, DocumentView_TypeId, DocumentView_Favorites,
                 DocumentView_Tags, DocumentView_Contact, DocumentView_Documents> {
    using Union::Union;
};
TVM_VALUE(DocumentView);
