#include "exchange/ImportRow.h"

#include <QRegularExpression>

namespace tvmcore {

std::pair<QString, QString> ImportRow::columnOf(const QString &name, Naming naming) {
    const QString shown = name.trimmed();
    if (naming == Naming::onePassword7) {
        static const QRegularExpression section(QStringLiteral("^section\\s+\\d+\\s*:"),
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression numbered(
            QStringLiteral("^(?:\\S+\\s+)?\\d+\\s*:\\s*(\\S.*)$"));
        // No space before the key: "phone (local)" is a label of its own.
        static const QRegularExpression keyed(QStringLiteral("^(.*\\S)\\((\\w+)\\)$"));
        if (section.match(shown).hasMatch())
            return {QStringLiteral("section"), shown};
        if (const auto m = numbered.match(shown); m.hasMatch())
            return {m.captured(1).toLower(), m.captured(1)};
        if (const auto m = keyed.match(shown); m.hasMatch())
            return {m.captured(2).toLower(), m.captured(1).trimmed()};
    }
    return {shown.toLower(), shown};
}

ImportRow::Columns::Columns(const QStringList &header, Naming naming) {
    keys.reserve(header.size());
    names.reserve(header.size());
    for (const QString &name : header) {
        auto [key, shown] = columnOf(name, naming);
        keys.push_back(std::move(key));
        names.push_back(std::move(shown));
    }
}

ImportRow::ImportRow(const Columns &columns, const CsvRow &row)
    : _line(row.line), _names(columns.names), _keys(columns.keys), _values(row.fields),
      _used(size_t(columns.keys.size()), false) {
    while (_values.size() < _keys.size())
        _values.push_back(QString());
}

bool ImportRow::hasColumn(const QStringList &header, std::initializer_list<QStringView> names,
                          Naming naming) {
    for (const QString &column : header) {
        const QString key = columnOf(column, naming).first;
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

bool ImportRow::holdsUntaken(std::initializer_list<QStringView> names) const {
    for (QStringView name : names)
        for (qsizetype i = 0; i < _keys.size(); ++i)
            if (_keys[i] == name && !_used[size_t(i)] && !_values[i].trimmed().isEmpty())
                return true;
    return false;
}

bool ImportRow::hasAnyColumn(std::initializer_list<QStringView> names) const {
    for (QStringView name : names)
        if (_keys.contains(name))
            return true;
    return false;
}

bool ImportRow::allTaken() const {
    for (qsizetype i = 0; i < _keys.size(); ++i)
        if (!_used[size_t(i)] && !_values[i].trimmed().isEmpty())
            return false;
    return true;
}

std::vector<std::pair<QString, QString>> ImportRow::rest() {
    std::vector<std::pair<QString, QString>> left;
    for (qsizetype i = 0; i < _keys.size(); ++i) {
        if (_used[size_t(i)] || _values[i].trimmed().isEmpty())
            continue;
        _used[size_t(i)] = true;
        const QString &name = _names[i];
        left.emplace_back(name.isEmpty() ? QStringLiteral("Field") : name, _values[i]);
    }
    return left;
}

} // namespace tvmcore
