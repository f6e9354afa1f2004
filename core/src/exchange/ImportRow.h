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
    // How a header names its columns.
    enum class Naming {
        // By the name itself.
        plain,
        // As 1Password 7 writes them: the Mac app as `label(key)`, found by
        // the key; the Windows app numbering the fields of an entry's
        // sections, `1: LABEL` or `SECTION_ab 2: LABEL`, found by the label,
        // with a column `SECTION 2: SECTION_ab` for each section's title
        // (found as "section").
        onePassword7,
    };

    // A header read once for all its rows.
    struct Columns {
        Columns(const QStringList &header, Naming naming = Naming::plain);
        QStringList keys;  // as columns are found (lower case)
        QStringList names; // as the values that nothing took are kept
    };

    // The row of a table whose header `columns` was read from; it must
    // outlive the row.
    ImportRow(const Columns &columns, const CsvRow &row);

    // What a column named so is found by (lower case), and the name its
    // value is kept under when nothing takes it.
    static std::pair<QString, QString> columnOf(const QString &name, Naming naming);

    // Whether the header names any of `names` (lower case).
    static bool hasColumn(const QStringList &header, std::initializer_list<QStringView> names,
                          Naming naming = Naming::plain);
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
    // Whether any column named so holds something nothing took yet.
    bool holdsUntaken(std::initializer_list<QStringView> names) const;
    // Whether the header names any of `names`, whatever the row holds.
    bool hasAnyColumn(std::initializer_list<QStringView> names) const;
    // Whether every column holding something was taken.
    bool allTaken() const;

    // The columns nothing took that hold something: header name and value,
    // in column order. Marks them taken.
    std::vector<std::pair<QString, QString>> rest();

private:
    int64_t _line;
    const QStringList &_names;
    const QStringList &_keys;
    QStringList _values;
    std::vector<bool> _used;
};

} // namespace tvmcore
