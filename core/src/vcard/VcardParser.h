#pragma once

#include "ffi/api/vcard/Vcard.h"
#include "vcard/ContentLine.h"

#include <QByteArrayView>

#include <vector>

namespace tvmcore {

// Reads contact-card text (vCard 4.0, 3.0 and 2.1) into cards: every field
// of the card model, every other property kept in order as an extension.
// 3.0 and 2.1 bare parameters become TYPE values, embedded base64 photos,
// logos, sounds and keys become data: URIs, quoted-printable values are
// decoded from UTF-8 or ISO-8859-1. A link to a photo stays a link: nothing
// is fetched. Throws VcardError naming the card's number and line, never its
// content, for the whole text: a file is read whole or not at all. What the
// cards hold is counted against a memory budget (eight times the file's
// size and a base), so that a file of very many tiny properties is refused
// before it costs gigabytes.
class VcardParser {
public:
    static constexpr qsizetype kMaxFileBytes = 64 * 1024 * 1024;
    static constexpr size_t kMaxCards = 20000;
    static constexpr size_t kMaxProperties = 1000;
    static constexpr qsizetype kBaseBudget = qsizetype(256) << 20;
    // What a property costs in a card beyond its text (UTF-16, two bytes a
    // character): its record, and per text the allocation holding it.
    static constexpr qsizetype kPropertyCost = 512;
    static constexpr qsizetype kTextCost = 32;
    // A parameter: its record in the line and in the card, its name and its
    // list of values; a value of a parameter: its text, its record in that
    // list, and its typed form in the card.
    static constexpr qsizetype kParameterCost = 160;
    static constexpr qsizetype kParameterValueCost = 96;
    // An item of a list value: its text's record in the list and the
    // allocation holding it.
    static constexpr qsizetype kListItemCost = 64;

    struct Card {
        Vcard vcard;
        int number = 0;    // from 1, in file order
        int firstLine = 0; // its BEGIN line
    };

    static std::vector<Card> parse(QByteArrayView text);

    // The bytes the cards read from a file of `fileBytes` may cost.
    static qsizetype budgetFor(qsizetype fileBytes);
    // What one content line costs once it is a property of a card.
    static qsizetype costOf(const ContentLine &line);
};

} // namespace tvmcore
