#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class PreferenceStore;
struct Preference;

// Typed reads and writes of one account's preferences. The account address
// is an argument of every operation rather than a shared "current account",
// so that operations for different accounts may overlap.
//
// Reads answer none for an absent key and for a value stored as another
// kind; they pass the core library's failures on. Writes never fail: a
// failed write answers false (and is logged by key, never by value).
class AccountPreferences {
public:
    explicit AccountPreferences(PreferenceStore &store);

    // The process-wide instance over the core library's store.
    static AccountPreferences &instance();

    QCoro::Task<std::optional<bool>> getBool(QString address, QString key);
    // A stored number rounded to the nearest integer, halves away from zero;
    // a number that is no finite signed 64-bit value reads as none.
    QCoro::Task<std::optional<int64_t>> getInt(QString address, QString key);
    QCoro::Task<std::optional<QString>> getString(QString address, QString key);
    QCoro::Task<std::optional<QStringList>> getStringList(QString address, QString key);

    QCoro::Task<bool> setBool(QString address, QString key, bool value);
    // Stored as a number holding the integer's value.
    QCoro::Task<bool> setInt(QString address, QString key, int64_t value);
    QCoro::Task<bool> setString(QString address, QString key, QString value);
    // As setString, but a value that cannot be stored fails with the store's
    // message, for a choice the person must hear about.
    QCoro::Task<void> putString(QString address, QString key, QString value);
    QCoro::Task<bool> setStringList(QString address, QString key, QStringList value);
    QCoro::Task<bool> remove(QString address, QString key);
    // Removes every preference of the account.
    QCoro::Task<bool> clear(QString address);

private:
    QCoro::Task<bool> write(QString address, QString key, Preference value);

    PreferenceStore &_store;
};
