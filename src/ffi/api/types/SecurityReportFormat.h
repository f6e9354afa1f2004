#pragma once

#include "ffi/api/types/Enumeration.h"

// The file format of a saved security report. The indices are shared with the
// core library's declaration: csv 0, json 1.
TVM_ENUM(SecurityReportFormat, csv, json)
