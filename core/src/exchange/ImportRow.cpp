#include "exchange/ImportRow.h"

namespace tvmcore {
namespace {

QString keyOf(const QString &name) {
    return name.trimmed().toLower();
}

} // namespace

ImportRow::ImportRow(const QStringList &header, const CsvRow &row)
    : _line(row.line), _header(header), _values(row.fields), _used(size_t(header.size()), false) {
    _keys.reserve(header.size());
    for (const QString &name : header)
        _keys.push_back(keyOf(name));
    while (_values.size() < _keys.size())
        _values.push_back(QString());
}

bool ImportRow::hasColumn(const QStringList &header, std::initializer_list<QStringView> names) {
    for (const QString &column : header) {
        const QString key = keyOf(column);
        for (QStringView name : names)
            if (key == name)
                return true;
    }
    return false;
}

bool ImportRow::hasColumns(const QStringList &header, std::initializer_list<QStringView> names) {
    for (QStringView name : names)
        if (!hasColumn(header, {name}))
            return false;
    return true;
}

QString ImportRow::peek(std::initializer_list<QStringView> names) const {
    for (QStringView name : names)
        for (qsizetype i = 0; i < _keys.size(); ++i)
            if (_keys[i] == name && !_values[i].trimmed().isEmpty())
                return _values[i].trimmed();
    return {};
}

QString ImportRow::take(std::initializer_list<QStringView> names) {
    QString value;
    for (QStringView name : names)
        for (qsizetype i = 0; i < _keys.size(); ++i)
            if (_keys[i] == name && value.isEmpty() && !_values[i].trimmed().isEmpty())
                value = _values[i];
    for (QStringView name : names)
        for (qsizetype i = 0; i < _keys.size(); ++i)
            if (_keys[i] == name && (_values[i].trimmed().isEmpty() || _values[i] == value))
                _used[size_t(i)] = true;
    return value;
}

void ImportRow::ignore(std::initializer_list<QStringView> names) {
    for (QStringView name : names)
        for (qsizetype i = 0; i < _keys.size(); ++i)
            if (_keys[i] == name)
                _used[size_t(i)] = true;
}

std::vector<std::pair<QString, QString>> ImportRow::rest() {
    std::vector<std::pair<QString, QString>> left;
    for (qsizetype i = 0; i < _keys.size(); ++i) {
        if (_used[size_t(i)] || _values[i].trimmed().isEmpty())
            continue;
        _used[size_t(i)] = true;
        const QString name = _header[i].trimmed();
        left.emplace_back(name.isEmpty() ? QStringLiteral("Field") : name, _values[i]);
    }
    return left;
}

} // namespace tvmcore
