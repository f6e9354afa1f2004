#pragma once

#include "ffi/api/types/Preference.h"

#include <QFuture>
#include <QString>

#include <optional>

// The core library's per-account preference store, keyed by account address
// and preference key. A read answers absent when the key is not set.
class PreferencesManager {
public:
    PreferencesManager() = delete;

    static QFuture<void> clearPreferences(const QString &address);
    static QFuture<std::optional<Preference>> getBool(const QString &address, const QString &key);
    static QFuture<std::optional<Preference>> getNumber(const QString &address, const QString &key);
    static QFuture<std::optional<Preference>> getString(const QString &address, const QString &key);
    static QFuture<std::optional<Preference>> getStringList(const QString &address,
                                                            const QString &key);
    static QFuture<void> insertPreference(const QString &address, const QString &key,
                                          const Preference &value);
    static QFuture<void> removePreference(const QString &address, const QString &key);
};
