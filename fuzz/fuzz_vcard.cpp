// libFuzzer entry: hostile contact-card text for the core's vCard reader.
// Whatever it reads must print as 4.0 text that it reads again.
#include "vcard/VcardError.h"
#include "vcard/VcardParser.h"
#include "vcard/VcardPrinter.h"

#include <QByteArrayView>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<tvmcore::VcardParser::Card> cards;
    try {
        cards = tvmcore::VcardParser::parse(
            QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const tvmcore::VcardError &) {
        return 0;
    }
    for (const tvmcore::VcardParser::Card &card : cards) {
        const QByteArray text = tvmcore::VcardPrinter::print(card.vcard, QStringLiteral("x"));
        try {
            tvmcore::VcardParser::parse(text);
        } catch (const tvmcore::VcardError &) {
            __builtin_trap(); // printed text that does not read back
        }
    }
    return 0;
}
