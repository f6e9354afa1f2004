#pragma once

#include "ffi/api/types/Value.h"

// The log metadata of one folder.
struct EventLogMeta {
    QString rootCommit{};
};
TVM_VALUE(EventLogMeta);
