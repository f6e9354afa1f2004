#pragma once

#include "ffi/api/vcard/Vcard.h"
#include "vcard/ContentLine.h"

namespace tvmcore {

// One property of a card, both ways: a content line (parameters already in
// their 4.0 form, the value decoded to text but not unescaped) into its
// field of the card, and every field of a card into content lines in the
// model's order.
class VcardProperties {
public:
    // What no field can hold (a second birthday, an unknown kind) becomes
    // an extension.
    static void add(Vcard &card, const ContentLine &line);
    static std::vector<ContentLine> lines(const Vcard &card);
};

} // namespace tvmcore
