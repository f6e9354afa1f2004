#pragma once

#include <QString>

#include <memory>

class AppLocalizations;

// Answers the application root's questions about the catalogue. Stateless.
class AppLocalizationsDelegate {
public:
    // True exactly when the locale's language is one of the supported languages.
    bool isSupported(const QString &locale) const;
    // The catalogue for the locale, ready at once: loading never waits.
    std::shared_ptr<const AppLocalizations> load(const QString &locale) const;
    // Never: a new catalogue is loaded only when the resolved locale changes.
    bool shouldReload(const AppLocalizationsDelegate &) const { return false; }
};
