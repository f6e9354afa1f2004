#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// RFC 4648 Base32, as one-time-password secrets are written.
class Base32 {
public:
    // Decodes letters in either case, with or without "=" padding. Nothing
    // for any other character or an impossible length.
    static std::optional<QByteArray> decode(const QString &text);

    // The canonical spelling: upper case, without padding.
    static QString normalised(const QString &text);
};
