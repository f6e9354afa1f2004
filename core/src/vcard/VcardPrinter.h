#pragma once

#include "ffi/api/vcard/Vcard.h"

#include <QByteArray>
#include <QString>

namespace tvmcore {

// Writes cards as vCard 4.0 text: BEGIN, VERSION, the properties in the
// model's order, END, every line folded and ended with CRLF.
class VcardPrinter {
public:
    // `fallbackName` becomes FN when the card has none: 4.0 requires one.
    static QByteArray print(const Vcard &card, const QString &fallbackName);
};

} // namespace tvmcore
