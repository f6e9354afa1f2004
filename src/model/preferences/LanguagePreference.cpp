#include "model/preferences/LanguagePreference.h"

#include "l10n/LanguageResolution.h"

#include <QLocale>
#include <QSettings>

namespace {

const QString languageKey = QStringLiteral("language");

} // namespace

LanguagePreference::LanguagePreference(QSettings &settings, QObject *parent)
    : Notifier(parent), _settings(settings) {}

std::optional<QString> LanguagePreference::languageCode() const {
    if (!_locale)
        return std::nullopt;
    return canonicalLanguageCode(*_locale);
}

void LanguagePreference::loadLanguagePreference() {
    const QVariant stored = _settings.value(languageKey);
    const QString code = stored.toString().trimmed();
    _locale = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    _systemLocale = QLocale::system().name();
}

void LanguagePreference::setLanguagePreference(const std::optional<QString> &code) {
    if (code && !code->trimmed().isEmpty()) {
        _settings.setValue(languageKey, code->trimmed());
        _locale = code->trimmed();
    } else {
        _settings.remove(languageKey);
        _locale.reset();
    }
    _settings.sync();
    notifyListeners();
}

void LanguagePreference::forget() {
    _settings.remove(languageKey);
    _settings.sync();
    _locale.reset();
}
