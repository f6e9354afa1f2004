#pragma once

#include <QString>

#include <memory>

class AppLocalizations;

// A new catalogue for the locale's language ("pt_BR" and "pt" both give the Portuguese
// one); only the language code decides. Throws std::invalid_argument for a language
// outside the supported ones.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString &locale);
