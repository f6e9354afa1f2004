#include "model/preferences/GlobalPreferences.h"

#include <QSettings>

GlobalPreferences::GlobalPreferences(std::unique_ptr<QSettings> settings)
    : _settings(std::move(settings)), _language(std::make_unique<LanguagePreference>(*_settings)) {}

GlobalPreferences::~GlobalPreferences() = default;

GlobalPreferences &GlobalPreferences::instance() {
    // Lives until the process ends, past the application object.
    static auto *preferences = new GlobalPreferences(std::make_unique<QSettings>());
    return *preferences;
}

void GlobalPreferences::resetToDefaults() {
    _settings->clear();
    _language->forget();
}
