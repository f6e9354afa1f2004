#include "l10n/AppLocalizationsDelegate.h"

#include "l10n/AppLocalizations.h"
#include "l10n/LanguageResolution.h"
#include "l10n/lookupAppLocalizations.h"

bool AppLocalizationsDelegate::isSupported(const QString &locale) const {
    return isSupportedLocale(locale);
}

std::shared_ptr<const AppLocalizations>
AppLocalizationsDelegate::load(const QString &locale) const {
    return lookupAppLocalizations(locale);
}
