#pragma once

#include "exchange/CsvReader.h"

#include <QString>

namespace tvmcore {

class ImportBuilder;

// The CSV files of a Dashlane archive, each mapped by its file name
// (credentials, secure notes, payments, IDs); any other CSV file becomes one
// note per row. The mappings are written down in core/README.md.
class DashlaneImport {
public:
    // Whether the header fits the file it came in; any CSV of a name not
    // known here fits.
    static bool knows(const QString &fileName, const QStringList &header);
    // `fileName` is the entry's base name, lower case. Throws ExchangeError.
    static void map(const QString &fileName, const CsvTable &table, ImportBuilder &builder);
};

} // namespace tvmcore
