#pragma once

#include "ffi/api/types/Secret.h"
#include "ffi/api/types/SecretMeta.h"

// One secret to create: its metadata and its content.
struct NewSecret {
    SecretMeta meta;
    Secret secret;
};
