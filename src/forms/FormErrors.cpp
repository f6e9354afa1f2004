#include "forms/FormErrors.h"

void FormErrors::set(const QString &field, const QString &message) {
    for (auto &entry : _entries) {
        if (entry.first == field) {
            entry.second = message;
            return;
        }
    }
    _entries.append({field, message});
}

void FormErrors::remove(const QString &field) {
    for (qsizetype i = 0; i < _entries.size(); ++i) {
        if (_entries[i].first == field) {
            _entries.removeAt(i);
            return;
        }
    }
}

std::optional<QString> FormErrors::value(const QString &field) const {
    for (const auto &entry : _entries)
        if (entry.first == field)
            return entry.second;
    return std::nullopt;
}
