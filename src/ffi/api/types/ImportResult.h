#pragma once

#include "ffi/api/types/Summary.h"
#include "ffi/api/types/Value.h"

// A row of an imported file that could not be read and was left out.
struct ImportSkippedRow {
    QString file{}; // the file inside an archive; empty for the chosen file itself
    uint64_t line = 0;
    QString reason{};
};
TVM_VALUE(ImportSkippedRow);

// What an import of another program's export made: the new folder, and the
// rows it left out.
struct ImportResult {
    Summary folder{};
    std::vector<ImportSkippedRow> skipped{}; // in file order
    QString notice{};                        // a sentence naming the skipped rows; empty when none
};
TVM_VALUE(ImportResult);
