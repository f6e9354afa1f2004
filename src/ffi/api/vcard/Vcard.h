#pragma once

#include "ffi/api/types/Value.h"

// PLACEHOLDER until the card model lands: an empty card, so that contact
// secrets compile and travel. Replace this file and Vcard.cpp with the full
// record (keep it a struct named Vcard with TVM_VALUE(Vcard)).
struct Vcard {};
TVM_VALUE(Vcard);
