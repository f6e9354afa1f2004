#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace tvmcore {

// One record of a CSV file after its header: the line it begins on and its
// fields, at most as many as the header has; missing ones and empty ones at
// the end are not held (they read as empty).
struct CsvRow {
    int64_t line = 0;
    QStringList fields;
};

// What is wrong with one record, by the line it begins on; never its text.
struct CsvProblem {
    int64_t line = 0;
    QString reason;
};

struct CsvTable {
    QStringList header;
    std::vector<CsvRow> rows;
    // Up to kMaxProblems, in file order; the table is not to be used when
    // there is any.
    std::vector<CsvProblem> problems;
};

// A strict RFC 4180 reader: comma separated, CRLF or LF line ends, quoted
// fields with doubled quotes and line breaks inside, an optional UTF-8 byte
// order mark, strict UTF-8. Blank lines are skipped; the first record is the
// header, of at most kMaxColumns; a longer header ends the reading before
// any row. Everything it reads is bounded, so any input is safe to hand it.
class CsvReader {
public:
    static constexpr qsizetype kMaxFieldBytes = 1 << 20;
    static constexpr qsizetype kMaxColumns = 1000;
    static constexpr int64_t kMaxRows = 100'000;
    static constexpr size_t kMaxProblems = 5;

    static CsvTable read(QByteArrayView bytes);

    // "line 3: …; line 9: …", for an error sentence.
    static QString describe(const std::vector<CsvProblem> &problems);
};

} // namespace tvmcore
