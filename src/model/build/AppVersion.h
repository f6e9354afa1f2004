#pragma once

#include <QString>

#include <optional>

class AppLocalizations;

// The version line of the about screen: "<version> (build <number>)" in the
// current language. Needs the package information.
QString appVersion(const AppLocalizations &messages);

// The given name, or else the package's application name.
QString appNameVersion(const std::optional<QString> &name = std::nullopt);
