#pragma once

#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/Value.h"

// The metadata of a secret, or of one custom field.
struct SecretMeta {
    SecretType kind = SecretType::account;
    uint32_t flags = 0; // bit 0: verify identity before showing
    QString label{};
    QString lastUpdated{}; // ISO-8601 in UTC
    std::vector<QString> tags{};
    bool favorite = false;
};
TVM_VALUE(SecretMeta);
