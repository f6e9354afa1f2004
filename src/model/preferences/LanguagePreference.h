#pragma once

#include "model/Notifier.h"

#include <QString>

#include <optional>

class QSettings;

// The interface language chosen on this device, kept under "language" in
// the application's own settings; none follows the operating system.
class LanguagePreference : public Notifier {
    Q_OBJECT
public:
    explicit LanguagePreference(QSettings &settings, QObject *parent = nullptr);

    // The chosen language code as stored.
    const std::optional<QString> &locale() const { return _locale; }
    // The operating system's locale name ("en_US"), once loaded.
    const std::optional<QString> &systemLocale() const { return _systemLocale; }
    // The chosen code in its current form (deprecated codes replaced, "iw"
    // by "he"), or none.
    std::optional<QString> languageCode() const;

    // Reads the stored choice and the system's locale; does not notify.
    void loadLanguagePreference();
    // Stores the code, or removes the key for none, and notifies.
    void setLanguagePreference(const std::optional<QString> &code);
    // Forgets the choice without notifying (the settings are being reset).
    void forget();

private:
    QSettings &_settings;
    std::optional<QString> _locale;
    std::optional<QString> _systemLocale;
};
