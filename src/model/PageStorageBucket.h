#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

// Page state that a layout keeps across rebuilds (scroll positions and the
// like), by a key of the page's choosing. The application model replaces a
// bucket with a new one when that state must be forgotten.
class PageStorageBucket {
public:
    QVariant read(const QString &key) const { return _values.value(key); }
    void write(const QString &key, const QVariant &value) { _values.insert(key, value); }
    bool contains(const QString &key) const { return _values.contains(key); }

private:
    QHash<QString, QVariant> _values;
};
