#pragma once

#include "corelib_abi.h"
#include "ffi/api/types/MessageError.h"

namespace tvmcore {

// Contact-card text that cannot be read, as a sentence that names where
// (the card's number, the line) and never quotes what the card holds.
class VcardError : public MessageError {
public:
    using MessageError::MessageError;

    // A line the reader refuses; `problem` ends the sentence ("has no value.").
    static VcardError atLine(int line, const QString &problem) {
        return VcardError(QStringLiteral(CORELIB_VCARD_LINE_REFUSED).arg(line).arg(problem));
    }
    // A card the reader refuses, by its number and the line of its BEGIN.
    static VcardError inCard(int card, int line, const QString &problem) {
        return VcardError(
            QStringLiteral(CORELIB_VCARD_CARD_REFUSED).arg(card).arg(line).arg(problem));
    }
};

} // namespace tvmcore
