#pragma once

#include "exchange/CsvReader.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

namespace tvmcore {

// One row of an export being mapped. Columns are found by header name
// (case-insensitive, trimmed), never by position, and every column a
// mapping takes is marked, so that what no mapping took can be kept as
// note fields: nothing of a row is lost.
class ImportRow {
public:
    ImportRow(const QStringList &header, const CsvRow &row);

    // Whether the header names any of `names` (lower case).
    static bool hasColumn(const QStringList &header, std::initializer_list<QStringView> names);
    // Whether the header names every one of `names` (lower case).
    static bool hasColumns(const QStringList &header, std::initializer_list<QStringView> names);

    int64_t line() const { return _line; }

    // The first non-empty value among the columns named so (lower case);
    // empty when none holds one. The named columns holding that value or
    // nothing count as taken; another differing value stays for rest().
    QString take(std::initializer_list<QStringView> names);
    // The first non-empty value among the columns named so, trimmed,
    // nothing taken.
    QString peek(std::initializer_list<QStringView> names) const;
    // As take(), surrounding white space removed.
    QString taken(std::initializer_list<QStringView> names) { return take(names).trimmed(); }
    // Marks columns as deliberately left out.
    void ignore(std::initializer_list<QStringView> names);

    // The columns nothing took that hold something: header name and value,
    // in column order. Marks them taken.
    std::vector<std::pair<QString, QString>> rest();

private:
    int64_t _line;
    const QStringList &_header;
    QStringList _keys; // the header, trimmed and lower case
    QStringList _values;
    std::vector<bool> _used;
};

} // namespace tvmcore
