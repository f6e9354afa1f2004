#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace tvmcore {

// The escaping of contact-card values, which depends on the property: a
// text value escapes backslash, comma, semicolon and line breaks; the
// components of a structured value (N, ADR, GENDER) are split on ';' and
// their repeats on ','; a URI is taken as written.
class VcardValueText {
public:
    // "\n" and "\N" are line breaks; "\\", "\,", "\;" and "\:" the character;
    // a backslash before anything else stays.
    static QString unescape(QStringView text);
    // Splits on `separator` where it is not escaped, then unescapes each part.
    static std::vector<QString> split(QStringView text, QChar separator);
    static QString escape(QStringView text);
    static QString join(const std::vector<QString> &parts, QChar separator);

    // A parameter value as written: caret escapes (RFC 6868) for line breaks,
    // quotes and carets, and quoted when it holds ':', ';' or ','.
    static QString parameterValue(QStringView value);

    // Quoted-printable (vCard 2.1): "=XX" bytes; false when malformed.
    static std::optional<QByteArray> fromQuotedPrintable(QStringView text);
};

} // namespace tvmcore
