#include "exchange/CsvReader.h"

#include "corelib_abi.h"

#include <QStringDecoder>

namespace tvmcore {
namespace {

const QString kTextAfterQuote = QStringLiteral("text follows a closing quote");

class Parser {
public:
    Parser(QByteArrayView bytes, CsvReader::Options options)
        : _data(bytes.data()), _size(bytes.size()), _options(options) {
        if (_size >= 3 && uchar(_data[0]) == 0xEF && uchar(_data[1]) == 0xBB &&
            uchar(_data[2]) == 0xBF)
            _pos = 3;
    }

    CsvTable run() {
        while (_pos < _size && !_table.fatal) {
            const int64_t first = _line;
            std::vector<QByteArray> raw;
            QString fault;
            Outcome outcome = record(raw, fault, false);
            if (outcome == Outcome::faulty && fault == kTextAfterQuote && _options.backslashEscapes)
                outcome = again(first, raw, fault);
            if (outcome == Outcome::unclosed) {
                problem(first, QStringLiteral("a quoted field is never closed, so nothing after "
                                              "it can be read"));
                break; // an unclosed quote swallows the rest of the file
            }
            if (!_headerRead && _fields > CsvReader::kMaxColumns) {
                // Before any row: such a file is no export of a password manager.
                problem(first, QStringLiteral(CORELIB_CSV_HEADER_TOO_WIDE));
                break;
            }
            if (outcome == Outcome::faulty) {
                problem(first, fault);
                continue;
            }
            if (raw.size() == 1 && raw.front().isEmpty() && !_lastQuoted)
                continue; // a blank line
            take(first, raw);
        }
        return std::move(_table);
    }

private:
    enum class Outcome { read, faulty, unclosed };

    // A record, or the header, that cannot be read: named and skipped; a
    // faulty header, and any record past the most rows, end the reading.
    void problem(int64_t line, const QString &reason) {
        const CsvProblem found{.line = line, .reason = reason};
        if (!_headerRead) {
            _table.fatal = found;
            return;
        }
        if (!counted(line))
            return;
        _table.problems.push_back(found);
    }

    // Whether one more record fits within the most rows; ends the reading
    // when not.
    bool counted(int64_t line) {
        if (int64_t(_table.rows.size() + _table.problems.size()) < CsvReader::kMaxRows)
            return true;
        _table.rows.clear();
        _table.fatal =
            CsvProblem{.line = line, .reason = QStringLiteral(CORELIB_CSV_TOO_MANY_ROWS)};
        _pos = _size;
        return false;
    }

    // The record that began at `first` read once more with backslash
    // escapes; when that fails too, the strict reading's fault stands.
    Outcome again(int64_t first, std::vector<QByteArray> &raw, QString &fault) {
        const qsizetype strictPos = _pos;
        const int64_t strictLine = _line;
        const qsizetype strictFields = _fields;
        const bool strictQuoted = _lastQuoted;
        _pos = _recordStart;
        _line = first;
        std::vector<QByteArray> escaped;
        QString escapedFault;
        if (record(escaped, escapedFault, true) == Outcome::read) {
            raw = std::move(escaped);
            return Outcome::read;
        }
        _pos = strictPos;
        _line = strictLine;
        _fields = strictFields;
        _lastQuoted = strictQuoted;
        fault = kTextAfterQuote;
        return Outcome::faulty;
    }

    bool atLineEnd() const {
        return _pos < _size && (_data[_pos] == '\n' || (_data[_pos] == '\r' && _pos + 1 < _size &&
                                                        _data[_pos + 1] == '\n'));
    }

    void skipLineEnd() {
        _pos += _data[_pos] == '\r' ? 2 : 1;
        ++_line;
    }

    // Past the rest of a faulty record's line, so that reading goes on with
    // the next one.
    void skipLine() {
        while (_pos < _size && !atLineEnd())
            ++_pos;
        if (_pos < _size)
            skipLineEnd();
    }

    // One record, up to and past its line end; unclosed when a quote is
    // never closed, faulty with `fault` naming any other problem (the rest
    // of its line is then skipped). With `escapes`, a backslash inside a
    // quoted field takes the character after it as it is. Fields past the
    // header's width (or kMaxColumns for the header) are only counted, in
    // _fields.
    Outcome record(std::vector<QByteArray> &fields, QString &fault, bool escapes) {
        _recordStart = _pos;
        _fields = 0;
        const qsizetype width = _headerRead ? _table.header.size() : CsvReader::kMaxColumns;
        for (;;) {
            QByteArray field;
            bool tooLong = false;
            const auto append = [&](const char *from, qsizetype count) {
                if (field.size() + count > CsvReader::kMaxFieldBytes)
                    tooLong = true;
                else
                    field.append(from, count);
            };
            _lastQuoted = _pos < _size && _data[_pos] == '"';
            if (_lastQuoted) {
                ++_pos;
                for (;;) {
                    const qsizetype start = _pos;
                    while (_pos < _size && _data[_pos] != '"' &&
                           !(escapes && _data[_pos] == '\\')) {
                        if (_data[_pos] == '\n')
                            ++_line;
                        ++_pos;
                    }
                    append(_data + start, _pos - start);
                    if (_pos >= _size)
                        return Outcome::unclosed;
                    if (_data[_pos] == '\\') {
                        if (_pos + 1 >= _size)
                            return Outcome::unclosed;
                        if (_data[_pos + 1] == '\n')
                            ++_line;
                        append(_data + _pos + 1, 1);
                        _pos += 2;
                        continue;
                    }
                    ++_pos; // the quote
                    if (_pos < _size && _data[_pos] == '"') {
                        append("\"", 1);
                        ++_pos;
                        continue;
                    }
                    break;
                }
                if (_pos < _size && _data[_pos] != ',' && !atLineEnd()) {
                    fault = kTextAfterQuote;
                    skipLine();
                    return Outcome::faulty;
                }
            } else {
                const qsizetype start = _pos;
                while (_pos < _size && _data[_pos] != ',' && _data[_pos] != '\n' &&
                       _data[_pos] != '\r' && _data[_pos] != '"')
                    ++_pos;
                append(_data + start, _pos - start);
                if (_pos < _size && _data[_pos] == '"') {
                    fault = QStringLiteral("a quote inside a field that is not quoted");
                    skipLine();
                    return Outcome::faulty;
                }
                if (_pos < _size && _data[_pos] == '\r' && !atLineEnd()) {
                    fault = QStringLiteral("a carriage return without a line feed");
                    skipLine();
                    return Outcome::faulty;
                }
            }
            if (tooLong) {
                fault = QStringLiteral("a field is longer than 1 MiB");
                skipLine();
                return Outcome::faulty;
            }
            if (++_fields <= width)
                fields.push_back(std::move(field));
            if (_pos >= _size)
                return Outcome::read;
            if (_data[_pos] == ',') {
                ++_pos;
                continue;
            }
            skipLineEnd();
            return Outcome::read;
        }
    }

    void take(int64_t line, const std::vector<QByteArray> &raw) {
        QStringList fields;
        fields.reserve(qsizetype(raw.size()));
        for (const QByteArray &bytes : raw) {
            if (bytes.contains('\0')) {
                problem(line, QStringLiteral("a field holds a NUL character"));
                return;
            }
            _decoder.resetState();
            QString text = _decoder.decode(bytes);
            if (_decoder.hasError()) {
                problem(line, QStringLiteral("the text is not valid UTF-8"));
                return;
            }
            fields.push_back(std::move(text));
        }
        if (!_headerRead) {
            _table.header = std::move(fields);
            _headerRead = true;
            return;
        }
        if (_fields > _table.header.size()) {
            problem(line, QStringLiteral("the row has %1 fields, the header %2")
                              .arg(_fields)
                              .arg(_table.header.size()));
            return;
        }
        if (!counted(line))
            return;
        while (!fields.isEmpty() && fields.back().isEmpty())
            fields.pop_back();
        _table.rows.push_back(CsvRow{.line = line, .fields = std::move(fields)});
    }

    const char *_data;
    qsizetype _size;
    CsvReader::Options _options;
    qsizetype _pos = 0;
    qsizetype _recordStart = 0;
    int64_t _line = 1;
    bool _lastQuoted = false;
    bool _headerRead = false;
    qsizetype _fields = 0; // of the last record, stored or not
    QStringDecoder _decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom};
    CsvTable _table;
};

} // namespace

CsvTable CsvReader::read(QByteArrayView bytes, Options options) {
    return Parser(bytes, options).run();
}

QString CsvReader::describe(const std::vector<CsvProblem> &problems) {
    QStringList parts;
    for (size_t i = 0; i < problems.size() && i < kMaxProblems; ++i)
        parts.push_back(
            QStringLiteral("line %1: %2").arg(problems[i].line).arg(problems[i].reason));
    QString text = parts.join(QStringLiteral("; "));
    if (problems.size() > kMaxProblems) {
        const size_t more = problems.size() - kMaxProblems;
        text += more == 1 ? QStringLiteral("; and 1 more row")
                          : QStringLiteral("; and %1 more rows").arg(more);
    }
    return text;
}

} // namespace tvmcore
