#pragma once

#include "ffi/api/types/Value.h"

// One server of the account; its address identifies it.
struct Origin {
    QString name{};
    QString url{};
};
TVM_VALUE(Origin);
