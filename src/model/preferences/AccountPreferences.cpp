/*
 * Translates between plain Qt values and the Preference variants that the store keeps per account
 * address and key. Reads fetch the stored variant and let a matching helper unpack it, while the
 * setters that answer a bool wrap their value and pass it to write, which turns an exception into
 * false. putString goes to the store directly so that its caller receives the exception. No value
 * is cached here, so each operation reaches the store.
 */
#include "model/preferences/AccountPreferences.h"

#include "model/preferences/PreferenceStore.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcPreferences, "tvm.preferences")

// The key is logged; the value and the failure's text (which could quote it)
// are not.
void logFailure(const char *operation, const QString &key) {
    qCWarning(lcPreferences) << operation << "failed for" << key;
}

} // namespace

AccountPreferences::AccountPreferences(PreferenceStore &store) : _store(store) {}

QCoro::Task<std::optional<bool>> AccountPreferences::getBool(QString address, QString key) {
    const std::optional<Preference> stored = co_await _store.getBool(address, key);
    co_return preferenceBool(stored);
}

QCoro::Task<std::optional<int64_t>> AccountPreferences::getInt(QString address, QString key) {
    // Integers share the store's number kind, so this reads what setInt wrote as a double, and the
    // helper turns it back into a whole number.
    const std::optional<Preference> stored = co_await _store.getNumber(address, key);
    co_return preferenceWholeNumber(stored);
}

QCoro::Task<std::optional<QString>> AccountPreferences::getString(QString address, QString key) {
    const std::optional<Preference> stored = co_await _store.getString(address, key);
    co_return preferenceString(stored);
}

QCoro::Task<std::optional<QStringList>> AccountPreferences::getStringList(QString address,
                                                                          QString key) {
    const std::optional<Preference> stored = co_await _store.getStringList(address, key);
    const std::optional<std::vector<QString>> list = preferenceStringList(stored);
    // Keeps a missing list apart from an empty one: the first answers none, the second an empty
    // QStringList.
    if (!list)
        co_return std::nullopt;
    co_return QStringList(list->begin(), list->end());
}

// The stored values are built into named locals: temporaries inside a
// co_await expression are not safe with every compiler.
QCoro::Task<bool> AccountPreferences::setBool(QString address, QString key, bool value) {
    Preference preference(Preference_Bool{value});
    const bool stored = co_await write(address, key, std::move(preference));
    co_return stored;
}

QCoro::Task<bool> AccountPreferences::setInt(QString address, QString key, int64_t value) {
    // A double holds whole numbers exactly up to 2^53 in magnitude; beyond that neighbours merge,
    // so 9007199254740993 becomes 9007199254740992.
    Preference preference(Preference_Number{double(value)});
    const bool stored = co_await write(address, key, std::move(preference));
    co_return stored;
}

QCoro::Task<bool> AccountPreferences::setString(QString address, QString key, QString value) {
    Preference preference(Preference_String{value});
    const bool stored = co_await write(address, key, std::move(preference));
    co_return stored;
}

QCoro::Task<void> AccountPreferences::putString(QString address, QString key, QString value) {
    Preference preference(Preference_String{std::move(value)});
    QCoro::Task<void> inserting = _store.insertPreference(address, key, std::move(preference));
    try {
        co_await std::move(inserting);
    } catch (...) {
        logFailure("write", key);
        // Rethrows the store's own exception after logging the key, so its message reaches the
        // caller intact.
        throw;
    }
}

QCoro::Task<bool> AccountPreferences::setStringList(QString address, QString key,
                                                    QStringList value) {
    Preference preference(Preference_StringList{std::vector<QString>(value.begin(), value.end())});
    const bool stored = co_await write(address, key, std::move(preference));
    co_return stored;
}

// The shared path of the bool setters: whatever the store throws is swallowed here and reported
// only as false and a log line, so a caller that ignores the answer goes on as if the value were
// stored.
QCoro::Task<bool> AccountPreferences::write(QString address, QString key, Preference value) {
    bool stored = true;
    try {
        co_await _store.insertPreference(address, key, std::move(value));
    } catch (...) {
        stored = false;
    }
    if (!stored)
        logFailure("write", key);
    co_return stored;
}

// True means that the store's call ended without an exception; it does not tell whether the key
// had a value.
QCoro::Task<bool> AccountPreferences::remove(QString address, QString key) {
    bool removed = true;
    try {
        co_await _store.removePreference(address, key);
    } catch (...) {
        removed = false;
    }
    if (!removed)
        logFailure("remove", key);
    co_return removed;
}

QCoro::Task<bool> AccountPreferences::clear(QString address) {
    bool cleared = true;
    try {
        co_await _store.clearPreferences(address);
    } catch (...) {
        cleared = false;
    }
    if (!cleared)
        logFailure("clear", QStringLiteral("all keys"));
    co_return cleared;
}
