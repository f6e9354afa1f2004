#include "l10n/LanguageResolution.h"

#include "l10n/AppLocalizations.h"

namespace {

// Deprecated two-letter codes of the IANA language subtag registry and their
// preferred values.
struct Replacement {
    QStringView deprecated;
    QStringView current;
};
constexpr Replacement replacements[] = {
    {u"in", u"id"}, {u"iw", u"he"}, {u"ji", u"yi"}, {u"jw", u"jv"}, {u"mo", u"ro"},
};

qsizetype languageEnd(QStringView localeName) {
    for (qsizetype i = 0; i < localeName.size(); ++i) {
        const QChar c = localeName[i];
        if (c == u'-' || c == u'_' || c == u'.' || c == u'@')
            return i;
    }
    return localeName.size();
}

bool isSupportedCode(const QString &code) {
    return AppLocalizations::supportedLanguageCodes().contains(code);
}

// A locale that names a language and nothing else matches a supported locale whole.
bool isBareLanguage(QStringView localeName) {
    return languageEnd(localeName) == localeName.size();
}

} // namespace

QString canonicalLanguageCode(QStringView localeName) {
    const QString code = localeName.first(languageEnd(localeName)).toString().toLower();
    for (const Replacement &r : replacements) {
        if (code == r.deprecated)
            return r.current.toString();
    }
    return code;
}

bool isSupportedLocale(QStringView localeName) {
    return isSupportedCode(canonicalLanguageCode(localeName));
}

QString resolveInterfaceLanguage(const std::optional<QString> &storedLanguage,
                                 const QStringList &systemLocales) {
    const QStringList preferred =
        storedLanguage && !storedLanguage->isEmpty() ? QStringList{*storedLanguage} : systemLocales;
    std::optional<QString> languageMatch;
    for (qsizetype i = 0; i < preferred.size(); ++i) {
        const QString code = canonicalLanguageCode(preferred[i]);
        if (isBareLanguage(preferred[i]) && isSupportedCode(code))
            return code;
        if (languageMatch)
            return *languageMatch;
        if (!isSupportedCode(code))
            continue;
        languageMatch = code;
        // The most preferred locale wins by its language unless the next one shares
        // that language and may match better.
        const bool nextSameLanguage =
            i + 1 < preferred.size() && canonicalLanguageCode(preferred[i + 1]) == code;
        if (i == 0 && !nextSameLanguage)
            return code;
    }
    // English rather than the first language of the table: a person whose languages
    // are all unsupported is more likely to read English than Arabic.
    return languageMatch.value_or(QStringLiteral("en"));
}
