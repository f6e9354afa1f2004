#pragma once

#include "vcard/ContentLine.h"

#include <QByteArrayView>

#include <functional>
#include <vector>

namespace tvmcore {

// Splits contact-card text into content lines: physical lines end in CRLF
// or LF; a line starting with a space or a tab continues the one before
// (the one white-space character is dropped); a quoted-printable value
// ending in "=" continues on the next line (vCard 2.1 soft breaks). The text
// must be UTF-8; a line that is not, or that names no property, is a
// VcardError with its line number.
class VcardLineReader {
public:
    // An unfolded line may hold an embedded photo of up to 1 MiB, not more.
    static constexpr qsizetype kMaxLineBytes = 1024 * 1024;
    // A property names a type, a language and a few more; a parameter has
    // a few values. Far more is no contact card, and would cost a record
    // for each.
    static constexpr size_t kMaxParameters = 64;
    static constexpr size_t kMaxParameterValues = 64;

    static std::vector<ContentLine> read(QByteArrayView text);
    // The lines one at a time, in file order, none held beyond the call.
    static void forEach(QByteArrayView text, const std::function<void(ContentLine &&)> &visit);
    // One unfolded line; `lineNumber` only names it in errors.
    static ContentLine parse(QStringView line, int lineNumber);
};

} // namespace tvmcore
