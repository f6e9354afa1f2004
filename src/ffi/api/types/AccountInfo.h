#pragma once

#include "ffi/api/types/Value.h"

// An account known on this device.
struct AccountInfo {
    QString address{};
    QString name{};
};
TVM_VALUE(AccountInfo);
