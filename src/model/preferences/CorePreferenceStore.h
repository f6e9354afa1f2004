#pragma once

#include "model/preferences/PreferenceStore.h"

// The core library's preference store, reached through the bridge.
class CorePreferenceStore final : public PreferenceStore {
public:
    QCoro::Task<void> clearPreferences(QString address) override;
    QCoro::Task<std::optional<Preference>> getBool(QString address, QString key) override;
    QCoro::Task<std::optional<Preference>> getNumber(QString address, QString key) override;
    QCoro::Task<std::optional<Preference>> getString(QString address, QString key) override;
    QCoro::Task<std::optional<Preference>> getStringList(QString address, QString key) override;
    QCoro::Task<void> insertPreference(QString address, QString key, Preference value) override;
    QCoro::Task<void> removePreference(QString address, QString key) override;
};
