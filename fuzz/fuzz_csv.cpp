// libFuzzer target for the strict CSV reader that imports read exports
// with, strict and with backslash escapes. Any input must be read without a
// crash, within the reader's bounds; a table read without problems, written
// back with every field quoted, must read back the same.

#include "exchange/CsvReader.h"

#include <cstdint>
#include <cstdlib>

using tvmcore::CsvReader;
using tvmcore::CsvTable;

namespace {

QByteArray quoted(const QStringList &fields) {
    if (fields.isEmpty())
        return "\"\"\r\n"; // a row of empty fields, which the reader holds as none
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += '"' + fields[i].toUtf8().replace("\"", "\"\"") + '"';
    }
    return line + "\r\n";
}

void check(QByteArrayView input, CsvReader::Options options) {
    const CsvTable table = CsvReader::read(input, options);
    if (int64_t(table.rows.size() + table.problems.size()) > CsvReader::kMaxRows ||
        (table.fatal && !table.rows.empty()))
        abort();
    (void)CsvReader::describe(table.problems);
    int64_t line = 0;
    for (const auto &problem : table.problems) {
        if (problem.line <= line)
            abort();
        line = problem.line;
    }
    if (!table.problems.empty() || table.fatal)
        return;
    line = 0;
    for (const auto &row : table.rows) {
        if (row.fields.size() > table.header.size() ||
            (!row.fields.isEmpty() && row.fields.back().isEmpty()) || row.line <= line)
            abort();
        line = row.line;
    }
    if (table.header.isEmpty())
        return;
    QByteArray again = quoted(table.header);
    for (const auto &row : table.rows)
        again += quoted(row.fields);
    const CsvTable reread = CsvReader::read(again);
    if (!reread.problems.empty() || reread.header != table.header ||
        reread.rows.size() != table.rows.size())
        abort();
    for (size_t i = 0; i < table.rows.size(); ++i)
        if (reread.rows[i].fields != table.rows[i].fields)
            abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayView input(data, qsizetype(size));
    check(input, CsvReader::Options{});
    check(input, CsvReader::Options{.backslashEscapes = true});
    return 0;
}
