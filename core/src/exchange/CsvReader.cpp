#include "exchange/CsvReader.h"

#include <QStringDecoder>

namespace tvmcore {
namespace {

class Parser {
public:
    explicit Parser(QByteArrayView bytes) : _data(bytes.data()), _size(bytes.size()) {
        if (_size >= 3 && uchar(_data[0]) == 0xEF && uchar(_data[1]) == 0xBB &&
            uchar(_data[2]) == 0xBF)
            _pos = 3;
    }

    CsvTable run() {
        while (_pos < _size && !full()) {
            const int64_t first = _line;
            std::vector<QByteArray> raw;
            QString fault;
            if (!record(raw, fault))
                break; // an unclosed quote swallows the rest of the file
            if (!_headerRead && _fields > CsvReader::kMaxColumns) {
                // Before any row: such a file is no export of a password manager.
                problem(first, QStringLiteral("the header has more than 1,000 columns"));
                break;
            }
            if (!fault.isEmpty()) {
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
    bool full() const { return _table.problems.size() >= CsvReader::kMaxProblems; }

    void problem(int64_t line, const QString &reason) {
        if (!full())
            _table.problems.push_back(CsvProblem{.line = line, .reason = reason});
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

    // One record, up to and past its line end. False when a quote is never
    // closed; `fault` names any other problem (the record is then skipped).
    // Fields past the header's width (or kMaxColumns for the header) are
    // only counted, in _fields.
    bool record(std::vector<QByteArray> &fields, QString &fault) {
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
                const int64_t opened = _line;
                ++_pos;
                for (;;) {
                    const qsizetype start = _pos;
                    while (_pos < _size && _data[_pos] != '"') {
                        if (_data[_pos] == '\n')
                            ++_line;
                        ++_pos;
                    }
                    append(_data + start, _pos - start);
                    if (_pos >= _size) {
                        problem(opened, QStringLiteral("a quoted field is never closed"));
                        return false;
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
                    fault = QStringLiteral("text follows a closing quote");
                    skipLine();
                    return true;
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
                    return true;
                }
                if (_pos < _size && _data[_pos] == '\r' && !atLineEnd()) {
                    fault = QStringLiteral("a carriage return without a line feed");
                    skipLine();
                    return true;
                }
            }
            if (tooLong) {
                fault = QStringLiteral("a field is longer than 1 MiB");
                skipLine();
                return true;
            }
            if (++_fields <= width)
                fields.push_back(std::move(field));
            if (_pos >= _size)
                return true;
            if (_data[_pos] == ',') {
                ++_pos;
                continue;
            }
            skipLineEnd();
            return true;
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
        if (int64_t(_table.rows.size()) >= CsvReader::kMaxRows) {
            problem(line, QStringLiteral("the file has more than 100,000 rows"));
            _pos = _size;
            return;
        }
        while (!fields.isEmpty() && fields.back().isEmpty())
            fields.pop_back();
        _table.rows.push_back(CsvRow{.line = line, .fields = std::move(fields)});
    }

    const char *_data;
    qsizetype _size;
    qsizetype _pos = 0;
    int64_t _line = 1;
    bool _lastQuoted = false;
    bool _headerRead = false;
    qsizetype _fields = 0; // of the last record, stored or not
    QStringDecoder _decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom};
    CsvTable _table;
};

} // namespace

CsvTable CsvReader::read(QByteArrayView bytes) {
    return Parser(bytes).run();
}

QString CsvReader::describe(const std::vector<CsvProblem> &problems) {
    QStringList parts;
    for (const CsvProblem &p : problems)
        parts.push_back(QStringLiteral("line %1: %2").arg(p.line).arg(p.reason));
    return parts.join(QStringLiteral("; "));
}

} // namespace tvmcore
