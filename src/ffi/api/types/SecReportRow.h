#pragma once

#include "ffi/api/types/Document.h"
#include "ffi/api/types/Value.h"

// One password judged by the security report. A row is identified by the
// folder id, secret id and fieldId together.
struct SecReportRow {
    Document document{};
    std::optional<QString> fieldId{}; // absent: the secret's own password
    uint8_t score = 0;                // 0 (weakest) to 4
    bool breached = false;
};
TVM_VALUE(SecReportRow);
