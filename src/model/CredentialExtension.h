#pragma once

#include "ffi/api/types/Credential.h"

class CredentialExtension {
public:
    // A row of a credential list counts when its name or its value is filled.
    static bool isNotEmpty(const Credential &credential) {
        return !credential.name.isEmpty() || !credential.value.isEmpty();
    }
};
