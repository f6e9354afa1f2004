/*
 * Passes preference calls on to the core library, one static method to one call, with no cache or
 * state here. The address is part of each call because there is no instance that could remember an
 * account. Results come back as futures, so a write has not necessarily finished when its method
 * returns.
 */
#include "ffi/api/preferences/PreferencesManager.h"

#include "ffi/CoreLibApi.h"

// Takes no key, as it concerns the account's preferences as a whole; removePreference is the call
// for a single one.
QFuture<void> PreferencesManager::clearPreferences(const QString &address) {
    return CoreLibApi::apiPreferencesPreferencesManagerClearPreferences(address);
}

// The four getters share one result type, so the compiler does not notice when a key is read with
// the getter of another kind.
QFuture<std::optional<Preference>> PreferencesManager::getBool(const QString &address,
                                                               const QString &key) {
    return CoreLibApi::apiPreferencesPreferencesManagerGetBool(address, key);
}

QFuture<std::optional<Preference>> PreferencesManager::getNumber(const QString &address,
                                                                 const QString &key) {
    return CoreLibApi::apiPreferencesPreferencesManagerGetNumber(address, key);
}

QFuture<std::optional<Preference>> PreferencesManager::getString(const QString &address,
                                                                 const QString &key) {
    return CoreLibApi::apiPreferencesPreferencesManagerGetString(address, key);
}

QFuture<std::optional<Preference>> PreferencesManager::getStringList(const QString &address,
                                                                     const QString &key) {
    return CoreLibApi::apiPreferencesPreferencesManagerGetStringList(address, key);
}

// There is no insert per kind as there is for reads: the Preference itself carries what is stored.
QFuture<void> PreferencesManager::insertPreference(const QString &address, const QString &key,
                                                   const Preference &value) {
    return CoreLibApi::apiPreferencesPreferencesManagerInsertPreference(address, key, value);
}

QFuture<void> PreferencesManager::removePreference(const QString &address, const QString &key) {
    return CoreLibApi::apiPreferencesPreferencesManagerRemovePreference(address, key);
}
