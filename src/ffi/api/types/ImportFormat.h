#pragma once

#include "ffi/api/types/Enumeration.h"

// The program whose export a file import reads. The indices are shared with
// the core library's declaration and follow the order of the import menu.
TVM_ENUM(ImportFormat, onePasswordCsv, dashlaneZip, bitwardenCsv, chromeCsv, firefoxCsv, macosCsv)
