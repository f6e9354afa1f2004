#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The language code of a locale name ("pt_BR", "zh-Hant-TW", "in"), in lower case and in
// canonical form: deprecated codes are replaced by their current ones ("in" by "id",
// "mo" by "ro").
QString canonicalLanguageCode(QStringView localeName);

// Whether the locale's language is one of the supported languages.
bool isSupportedLocale(QStringView localeName);

// The supported language code that the interface speaks, chosen from the stored
// "language" preference (when it holds a code) or else from the system's preferred
// locales, most preferred first. A locale that is a supported code by itself wins at
// once; otherwise the first language match wins, deferred by one place when the next
// locale has the same language. With no match the interface speaks English.
QString resolveInterfaceLanguage(const std::optional<QString> &storedLanguage,
                                 const QStringList &systemLocales);
