/*
 * Frames the lines of one card, which VcardProperties::lines supplies with their values already
 * escaped, between BEGIN, VERSION and END.
 */
#include "vcard/VcardPrinter.h"

#include "vcard/VcardLineWriter.h"
#include "vcard/VcardProperties.h"
#include "vcard/VcardValueText.h"

namespace tvmcore {

QByteArray VcardPrinter::print(const Vcard &card, const QString &fallbackName) {
    VcardLineWriter writer;
    writer.write(ContentLine{.name = QStringLiteral("BEGIN"), .value = QStringLiteral("VCARD")});
    writer.write(ContentLine{.name = QStringLiteral("VERSION"), .value = QStringLiteral("4.0")});
    // The fallback is plain text, so it is escaped here; a comma in it would otherwise be written
    // bare.
    if (card.formattedName.empty())
        writer.write(ContentLine{.name = QStringLiteral("FN"),
                                 .value = VcardValueText::escape(fallbackName)});
    for (const ContentLine &line : VcardProperties::lines(card))
        writer.write(line);
    writer.write(ContentLine{.name = QStringLiteral("END"), .value = QStringLiteral("VCARD")});
    return writer.text();
}

} // namespace tvmcore
