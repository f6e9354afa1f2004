#include "l10n/lookupAppLocalizations.h"

#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsLanguages.h"
#include "l10n/LanguageResolution.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString &locale) {
    const QString code = canonicalLanguageCode(locale);
    for (const AppLocalizationsLanguage &language : appLocalizationsLanguages()) {
        if (language.code == code)
            return language.create();
    }
    const QString message =
        u"AppLocalizations.delegate failed to load unsupported locale \""_s + locale + u"\"."_s;
    throw std::invalid_argument(message.toStdString());
}
