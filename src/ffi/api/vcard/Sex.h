#pragma once

#include "ffi/api/types/Enumeration.h"

// The sex component of a GENDER property.
TVM_ENUM(Sex, none, male, female, other, notApplicable, unknown)
