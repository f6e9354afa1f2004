#pragma once

#include "ffi/api/types/Preference.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The core library's per-account preference store as the preference models
// use it. Every operation names the account it works on, so overlapping
// operations for different accounts never mix. The application's store runs
// the core library's calls; tests use an in-memory one.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual QCoro::Task<void> clearPreferences(QString address) = 0;
    // Absent when the key is not set.
    virtual QCoro::Task<std::optional<Preference>> getBool(QString address, QString key) = 0;
    virtual QCoro::Task<std::optional<Preference>> getNumber(QString address, QString key) = 0;
    virtual QCoro::Task<std::optional<Preference>> getString(QString address, QString key) = 0;
    virtual QCoro::Task<std::optional<Preference>> getStringList(QString address, QString key) = 0;
    virtual QCoro::Task<void> insertPreference(QString address, QString key, Preference value) = 0;
    virtual QCoro::Task<void> removePreference(QString address, QString key) = 0;
};
