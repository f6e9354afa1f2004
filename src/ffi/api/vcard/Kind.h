#pragma once

#include "ffi/api/types/Enumeration.h"

// What a contact card stands for (the KIND property); also the contact kind
// that document listings carry and contact lists filter by.
TVM_ENUM(Kind, individual, group, org, location)
