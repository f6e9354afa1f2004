#pragma once

#include "ffi/api/types/Enumeration.h"

// The TYPE values that only a RELATED property takes.
TVM_ENUM(RelatedType, contact, acquaintance, friend_, met, coWorker, colleague, coResident,
         neighbor, child, parent, sibling, spouse, kin, muse, crush, date, sweetheart, me, agent,
         emergency)
