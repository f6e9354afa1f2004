#pragma once

#include "exchange/CsvReader.h"
#include "ffi/api/types/ImportFormat.h"

namespace tvmcore {

class ImportBuilder;

// The CSV exports of browsers and password managers, mapped by column
// name (the mappings are written down in core/README.md).
class CsvImports {
public:
    // The program's name as the refusal of a file names it.
    static QString programName(ImportFormat format);
    // Whether the header is the format's own: it has the columns the
    // program always writes.
    static bool knows(ImportFormat format, const QStringList &header);
    // How the program's files are to be read.
    static CsvReader::Options readerOptions(ImportFormat format);
    // Every row into `builder`. Throws ExchangeError.
    static void map(ImportFormat format, const CsvTable &table, ImportBuilder &builder);
};

} // namespace tvmcore
