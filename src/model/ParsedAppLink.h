#pragma once

#include <QString>

#include <exception>
#include <optional>

// An incoming link taken apart as text: its account segment and the
// location that goes to the route table. The account segment is decoded
// text, never a URL host, so that an account's name keeps its letter case.
struct ParsedAppLink {
    QString uri;
    std::optional<QString> accountAddress;
    QString location;

    // Throws std::invalid_argument for a text that is no link of the
    // application's scheme or no valid URI.
    static ParsedAppLink parse(const QString &incoming);
};

// A link that could not be taken apart, with why.
struct AppLinkParseFailure {
    QString uri;
    std::exception_ptr error;
};
