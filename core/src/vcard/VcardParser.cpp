/*
 * Turns contact-card text into cards while bounding the memory they may cost. parse() takes
 * content lines one at a time from VcardLineReader, gathers those between BEGIN and END, and only
 * at END, once VERSION is known, hands them to VcardProperties::add. Lines of 2.1 and 3.0 cards
 * pass through modernised() first, so add() meets one dialect. The budget runs over the whole
 * text, not per card. Names are compared exactly with upper-case words, so the lines must arrive
 * with upper-case names.
 */
#include "vcard/VcardParser.h"

#include "corelib_abi.h"
#include "vcard/VcardError.h"
#include "vcard/VcardLineReader.h"
#include "vcard/VcardParameters.h"
#include "vcard/VcardProperties.h"
#include "vcard/VcardValueText.h"

#include <QStringDecoder>

namespace tvmcore {
namespace {

// An absent parameter and one whose first value is empty both give an empty string, so callers
// cannot tell them apart. A parameter without values is passed over for a later one of the same
// name.
QString firstValue(const std::vector<LineParameter> &parameters, QStringView name) {
    for (const LineParameter &p : parameters)
        if (p.name == name && !p.values.empty())
            return p.values.front();
    return {};
}

// Removes every parameter of that name, not just the one firstValue() reads.
void dropParameter(std::vector<LineParameter> &parameters, QStringView name) {
    std::erase_if(parameters, [&](const LineParameter &p) { return p.name == name; });
}

// The media type an old-style TYPE names for embedded data: "JPEG" for a
// photo is image/jpeg; a full type is taken as it is.
QString mediaTypeOf(const QString &property, const QString &type) {
    if (type.isEmpty())
        return QStringLiteral("application/octet-stream");
    if (type.contains(u'/'))
        return type.toLower();
    // The property picks the half before the slash: SOUND with WAVE gives audio/wave, KEY with PGP
    // gives application/pgp, and PHOTO or LOGO with PNG gives image/png.
    const QString kind = property == u"SOUND" ? QStringLiteral("audio")
                         : property == u"KEY" ? QStringLiteral("application")
                                              : QStringLiteral("image");
    return kind + u'/' + type.toLower();
}

// A 3.0 or 2.1 line in its 4.0 form: bare parameters as TYPE values,
// quoted-printable decoded, embedded base64 data as a data: URI.
ContentLine modernised(ContentLine line, int card) {
    // Has to come first: the lookups below find an encoding only under the name ENCODING, and an
    // old line may carry it bare.
    line.parameters = VcardParameters::normalised(line.parameters);
    const QString encoding = firstValue(line.parameters, u"ENCODING").toUpper();
    if (encoding == u"QUOTED-PRINTABLE") {
        const std::optional<QByteArray> bytes = VcardValueText::fromQuotedPrintable(line.value);
        if (!bytes)
            throw VcardError::inCard(
                card, line.lineNumber,
                QStringLiteral("holds a quoted-printable value that is malformed."));
        const QString charset = firstValue(line.parameters, u"CHARSET").toUpper();
        if (charset.isEmpty() || charset == u"UTF-8") {
            // Stateless makes a UTF-8 sequence cut off at the end of the value an error; otherwise
            // the decoder would hold it back for a next call.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            // decode() converts only when its result is assigned to the string, so hasError() has
            // a meaning only after this line.
            line.value = decoder.decode(*bytes);
            if (decoder.hasError())
                throw VcardError::inCard(card, line.lineNumber,
                                         QStringLiteral(CORELIB_VCARD_NOT_UTF8));
        } else if (charset == u"ISO-8859-1" || charset == u"LATIN1" || charset == u"US-ASCII") {
            // US-ASCII is a subset of ISO-8859-1, so one conversion serves all three names, and it
            // cannot fail: each byte is one character.
            line.value = QString::fromLatin1(*bytes);
        } else {
            throw VcardError::inCard(
                card, line.lineNumber,
                QStringLiteral("uses a character set that cannot be read; only "
                               "UTF-8 and ISO-8859-1 can."));
        }
    } else if ((encoding == u"B" || encoding == u"BASE64") &&
               (line.name == u"PHOTO" || line.name == u"LOGO" || line.name == u"SOUND" ||
                line.name == u"KEY")) {
        // TYPE=JPEG with the value "/9j/ 4AAQ" becomes data:image/jpeg;base64,/9j/4AAQ. The URI
        // then carries the media type, which is why TYPE is dropped afterwards.
        const QString type = firstValue(line.parameters, u"TYPE");
        QString data = line.value;
        data.remove(u' ');
        data.remove(u'\t');
        line.value = QStringLiteral("data:") + mediaTypeOf(line.name, type) +
                     QStringLiteral(";base64,") + data;
        dropParameter(line.parameters, u"TYPE");
    }
    dropParameter(line.parameters, u"ENCODING");
    dropParameter(line.parameters, u"CHARSET");
    return line;
}

} // namespace

qsizetype VcardParser::budgetFor(qsizetype fileBytes) {
    // A 1 MiB file gets 8 + 256 = 264 MiB. parse() refuses larger texts first, so the most it asks
    // for is 8 * 64 + 256 = 768 MiB.
    return 8 * fileBytes + kBaseBudget;
}

// CATEGORIES:a,b without group or parameters costs 512 + 32 + 64 + 2 * 13 = 634: the property, one
// text, one separator, and 13 characters of two bytes.
qsizetype VcardParser::costOf(const ContentLine &line) {
    qsizetype chars = line.name.size() + line.value.size() + (line.group ? line.group->size() : 0);
    qsizetype items = 1 + (line.group ? 1 : 0);
    // A list value (CATEGORIES, N, ORG, ADR, dates) becomes one text per
    // item, each with its own record, however short: every unescaped
    // separator counts as one more, whichever property it is in.
    qsizetype listItems = 0;
    for (qsizetype i = 0; i < line.value.size(); ++i) {
        const QChar c = line.value[i];
        // Steps over the escaped character, so "a\,b" counts no separator; a backslash at the very
        // end just ends the loop.
        if (c == u'\\')
            ++i;
        else if (c == u',' || c == u';')
            ++listItems;
    }
    qsizetype parameters = 0;
    for (const LineParameter &p : line.parameters) {
        chars += p.name.size();
        parameters += kParameterCost;
        for (const QString &value : p.values) {
            chars += value.size();
            parameters += kParameterValueCost;
        }
    }
    // The property in the card (its record with room for every parameter)
    // and one allocation per text: what the card will hold of the line.
    return kPropertyCost + items * kTextCost + parameters + listItems * kListItemCost + 2 * chars;
}

std::vector<VcardParser::Card> VcardParser::parse(QByteArrayView text) {
    if (text.size() > kMaxFileBytes)
        throw VcardError(QStringLiteral(CORELIB_VCARD_FILE_TOO_LARGE));
    const qsizetype budget = budgetFor(text.size());
    // Grows across all cards and is not reset at BEGIN, so many small cards are held to the same
    // limit as one large one.
    qsizetype spent = 0;

    std::vector<Card> cards;
    // The lines of the open card only: a card is built at its END.
    std::vector<ContentLine> lines;
    bool open = false;
    int beginLine = 0;
    VcardLineReader::forEach(text, [&](ContentLine &&line) {
        // The open card is not in `cards` yet, so its number is one more than the finished ones;
        // it stays the same until END pushes the card.
        const int number = int(cards.size()) + 1;
        if (line.name == u"BEGIN") {
            if (line.value.compare(u"VCARD", Qt::CaseInsensitive) != 0)
                throw VcardError::atLine(
                    line.lineNumber,
                    QStringLiteral("begins something that is not a contact card."));
            if (open)
                throw VcardError::inCard(number, beginLine, QStringLiteral("has no END."));
            // Tested at BEGIN, so a card over the limit is refused before its properties are read.
            if (cards.size() == kMaxCards)
                throw VcardError(QStringLiteral(CORELIB_VCARD_TOO_MANY_CARDS));
            open = true;
            lines.clear();
            beginLine = line.lineNumber;
            return;
        }
        if (!open) {
            throw VcardError::atLine(line.lineNumber,
                                     line.name == u"END"
                                         ? QStringLiteral("ends a card that was never begun.")
                                         : QStringLiteral("is outside a contact card."));
        }
        if (line.name != u"END") {
            // The 1,000th line is accepted and the next refused; VERSION counts as one of them.
            if (lines.size() == kMaxProperties)
                throw VcardError::inCard(number, beginLine,
                                         QStringLiteral("has more than 1,000 properties."));
            // Charged before the line is stored, and before the move below empties it.
            spent += costOf(line);
            if (spent > budget)
                throw VcardError(QStringLiteral(CORELIB_VCARD_TOO_MUCH_MEMORY));
            lines.push_back(std::move(line));
            return;
        }

        // Searched at END, so VERSION may stand anywhere in the card; if there are several, the
        // last one counts.
        QString version;
        for (const ContentLine &property : lines)
            if (property.name == u"VERSION")
                version = property.value.trimmed();
        if (version.isEmpty())
            throw VcardError::inCard(number, beginLine, QStringLiteral("has no VERSION."));
        if (version != u"4.0" && version != u"3.0" && version != u"2.1")
            throw VcardError::inCard(
                number, beginLine,
                QStringLiteral("is of a vCard version that cannot be read; 2.1, 3.0 "
                               "and 4.0 can."));
        Card card{.vcard = {}, .number = number, .firstLine = beginLine};
        for (ContentLine &property : lines) {
            if (property.name == u"VERSION")
                continue;
            // An old line can be moved from because `lines` is cleared right after the loop.
            VcardProperties::add(card.vcard, version == u"4.0"
                                                 ? property
                                                 : modernised(std::move(property), number));
        }
        lines.clear();
        cards.push_back(std::move(card));
        open = false;
    });
    if (open)
        throw VcardError::inCard(int(cards.size()) + 1, beginLine, QStringLiteral("has no END."));
    if (cards.empty())
        throw VcardError(QStringLiteral(CORELIB_VCARD_NO_CARD));
    return cards;
}

} // namespace tvmcore
