#pragma once

#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"

// What a saved edit answers: the folder the secret now lives in and the
// secret as it was written.
struct SavedSecret {
    Summary folder;
    SecretData secret;
};
