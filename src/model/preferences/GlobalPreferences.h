#pragma once

#include "model/preferences/LanguagePreference.h"

#include <memory>

class QSettings;

// The preferences of this device rather than of an account, kept in the
// application's own settings.
class GlobalPreferences {
public:
    explicit GlobalPreferences(std::unique_ptr<QSettings> settings);
    ~GlobalPreferences();

    // Over the application's settings (organisation and application name).
    static GlobalPreferences &instance();

    LanguagePreference &language() { return *_language; }

    // Empties the whole settings store, not only the language, and forgets
    // the chosen language without notifying: the interface follows the
    // operating system at its next rebuild.
    void resetToDefaults();

private:
    std::unique_ptr<QSettings> _settings;
    std::unique_ptr<LanguagePreference> _language;
};
