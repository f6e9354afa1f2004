#pragma once

#include <QString>

// Checks of URL texts that forms validate as typed.
class UrlCheck {
public:
    // An absolute http or https URL with a host, exactly as typed: surrounding
    // white space makes it invalid rather than being trimmed away.
    static bool isWebUrl(const QString &text);
};
