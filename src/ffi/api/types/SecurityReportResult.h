#pragma once

#include "ffi/api/types/SecReportRow.h"
#include "ffi/api/types/Value.h"

#include <optional>
#include <vector>

// A built security report: every password judged, and whether the breach
// lookup failed. When it failed the rows carry the strength alone (none is
// breached) and breachCheckFailure says why; a check that did not run is
// never "not breached".
struct SecurityReportResult {
    std::vector<SecReportRow> rows{};
    std::optional<QString> breachCheckFailure{};
};
TVM_VALUE(SecurityReportResult);
