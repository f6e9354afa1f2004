#pragma once

#include "vcard/ContentLine.h"

#include <QByteArray>

namespace tvmcore {

// Writes content lines as contact-card text: group.NAME;PARAM=values:value,
// parameter values escaped and quoted as they need, every line folded at 75
// octets (never inside a UTF-8 sequence) and ended with CRLF.
class VcardLineWriter {
public:
    static constexpr qsizetype kFoldOctets = 75;

    // `line.value` is written as it is: the caller has escaped it for its
    // property.
    void write(const ContentLine &line);
    const QByteArray &text() const { return _text; }

    // One line, folded, with its CRLF.
    static QByteArray folded(const QByteArray &utf8);

private:
    QByteArray _text;
};

} // namespace tvmcore
