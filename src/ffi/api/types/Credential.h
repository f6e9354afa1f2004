#pragma once

#include "ffi/api/types/Value.h"

// One entry of a credential list.
struct Credential {
    QString name{};
    QString value{};
};
TVM_VALUE(Credential);
