#pragma once

#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <variant>

struct sqlite3;

namespace tvmcore {

// A stored preference; the alternatives keep the order of the wire union
// (switch, number, text, list of texts).
using PreferenceValue = std::variant<bool, double, QString, QStringList>;

// Typed preferences per account address in a small SQLite database. Values
// are bound as parameters, never spliced into SQL. Failures throw
// CallFailure with a sentence that names no key or value.
class PreferenceStore {
public:
    explicit PreferenceStore(QString path);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore &) = delete;
    PreferenceStore &operator=(const PreferenceStore &) = delete;

    std::optional<PreferenceValue> get(const QString &address, const QString &key);
    void put(const QString &address, const QString &key, const PreferenceValue &value);
    void remove(const QString &address, const QString &key);
    void clear(const QString &address);

private:
    sqlite3 *database();

    const QString _path;
    std::mutex _mutex;
    sqlite3 *_db = nullptr;
};

} // namespace tvmcore
