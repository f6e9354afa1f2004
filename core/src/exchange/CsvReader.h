#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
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
    // The records that could not be read, each by its line, in file order;
    // the rows hold every other one.
    std::vector<CsvProblem> problems;
    // Why the file cannot be read as a table at all: its header is faulty
    // or too wide, or it has more than kMaxRows records. There are no rows
    // then.
    std::optional<CsvProblem> fatal;
};

// A strict RFC 4180 reader: comma separated, CRLF or LF line ends, quoted
// fields with doubled quotes and line breaks inside, an optional UTF-8 byte
// order mark, strict UTF-8. Blank lines are skipped; the first record is the
// header, of at most kMaxColumns; a longer header ends the reading before
// any row. A faulty record is named and skipped, and reading goes on with
// the next line; a quote never closed ends the reading there. Everything it
// reads is bounded, so any input is safe to hand it.
class CsvReader {
public:
    static constexpr qsizetype kMaxFieldBytes = 1 << 20;
    static constexpr qsizetype kMaxColumns = 1000;
    // Rows and faulty records together.
    static constexpr int64_t kMaxRows = 100'000;
    // The most problems describe() names; it counts the others.
    static constexpr size_t kMaxProblems = 5;

    struct Options {
        // Some programs escape a quote inside a quoted field with a
        // backslash (\" for ", \\ for \). A record that the strict reading
        // refuses for text after a closing quote is then read again so.
        bool backslashEscapes = false;
    };

    static CsvTable read(QByteArrayView bytes, Options options);
    static CsvTable read(QByteArrayView bytes) { return read(bytes, Options{}); }

    // "line 3: …; line 9: …", at most kMaxProblems of them, then how many
    // more there are, for a sentence.
    static QString describe(const std::vector<CsvProblem> &problems);
};

} // namespace tvmcore
