#pragma once

#include "ffi/api/types/Value.h"

// A parameter without a field of its own, by its name as written.
struct Extension {
    QString name{};
    std::vector<QString> values{};
};
TVM_VALUE(Extension);
