#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// A form's error messages by field name, in the order they were first set.
class FormErrors {
public:
    void set(const QString &field, const QString &message);
    void remove(const QString &field);
    void clear() { _entries.clear(); }
    std::optional<QString> value(const QString &field) const;
    bool contains(const QString &field) const { return value(field).has_value(); }
    bool isEmpty() const { return _entries.isEmpty(); }
    const QList<std::pair<QString, QString>> &entries() const { return _entries; }

private:
    QList<std::pair<QString, QString>> _entries;
};
