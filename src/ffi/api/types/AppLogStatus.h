#pragma once

#include "ffi/api/types/Value.h"

// The application's log files.
struct AppLogStatus {
    QString logFile{};         // the current one
    uint64_t secondNumber = 0; // carried, not read
    std::vector<QString> logFiles{};
    uint64_t totalSize = 0; // bytes of all log files
};
TVM_VALUE(AppLogStatus);
