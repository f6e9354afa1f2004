#include "model/preferences/CorePreferenceStore.h"

#include "ffi/api/preferences/PreferencesManager.h"
#include "model/preferences/AccountPreferences.h"

#include <QCoro/QCoroFuture>

AccountPreferences &AccountPreferences::instance() {
    // Both live until the process ends, past the application object.
    static auto *store = new CorePreferenceStore();
    static auto *preferences = new AccountPreferences(*store);
    return *preferences;
}

QCoro::Task<void> CorePreferenceStore::clearPreferences(QString address) {
    QFuture<void> cleared = PreferencesManager::clearPreferences(address);
    co_await cleared;
}

QCoro::Task<std::optional<Preference>> CorePreferenceStore::getBool(QString address, QString key) {
    QFuture<std::optional<Preference>> reply = PreferencesManager::getBool(address, key);
    std::optional<Preference> value = co_await reply;
    co_return value;
}

QCoro::Task<std::optional<Preference>> CorePreferenceStore::getNumber(QString address,
                                                                      QString key) {
    QFuture<std::optional<Preference>> reply = PreferencesManager::getNumber(address, key);
    std::optional<Preference> value = co_await reply;
    co_return value;
}

QCoro::Task<std::optional<Preference>> CorePreferenceStore::getString(QString address,
                                                                      QString key) {
    QFuture<std::optional<Preference>> reply = PreferencesManager::getString(address, key);
    std::optional<Preference> value = co_await reply;
    co_return value;
}

QCoro::Task<std::optional<Preference>> CorePreferenceStore::getStringList(QString address,
                                                                          QString key) {
    QFuture<std::optional<Preference>> reply = PreferencesManager::getStringList(address, key);
    std::optional<Preference> value = co_await reply;
    co_return value;
}

QCoro::Task<void> CorePreferenceStore::insertPreference(QString address, QString key,
                                                        Preference value) {
    QFuture<void> inserted = PreferencesManager::insertPreference(address, key, value);
    co_await inserted;
}

QCoro::Task<void> CorePreferenceStore::removePreference(QString address, QString key) {
    QFuture<void> removed = PreferencesManager::removePreference(address, key);
    co_await removed;
}
