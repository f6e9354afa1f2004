#pragma once

#include "ffi/api/types/Enumeration.h"

// The kind of an identity document.
TVM_ENUM(IdentityKind, personalIdNumber, idCard, passport, driverLicense, socialSecurity, taxNumber,
         medicalCard)
