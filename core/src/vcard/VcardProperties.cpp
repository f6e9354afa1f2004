/*
 * Maps content lines to the fields of a card and back. add() wraps a line in Read, picks the field
 * by name, and puts whatever no field takes among the extensions; lines() walks the fields in a
 * fixed order and ends with those extensions. The two directions mirror each other: text is
 * unescaped on the way in and escaped on the way out, URIs pass verbatim, and both share the
 * tables for kind and sex. A change to one property's form therefore has to be made on both sides.
 */
#include "vcard/VcardProperties.h"

#include "vcard/VcardDates.h"
#include "vcard/VcardParameters.h"
#include "vcard/VcardValueText.h"

#include <array>

namespace tvmcore {
namespace {

// Read without regard to case and written as spelled here. A kind without a row would not be
// recognised by add(), and lines() would write no KIND for it.
constexpr std::array<std::pair<Kind, const char *>, 4> kKinds{{
    {Kind::individual, "individual"},
    {Kind::group, "group"},
    {Kind::org, "org"},
    {Kind::location, "location"},
}};

// The row with empty text lets a GENDER that gives only an identity, such as ";fluid", be read as
// Sex::none and written back the same way.
constexpr std::array<std::pair<Sex, const char *>, 6> kSexes{{
    {Sex::none, ""},
    {Sex::male, "M"},
    {Sex::female, "F"},
    {Sex::other, "O"},
    {Sex::notApplicable, "N"},
    {Sex::unknown, "U"},
}};

// What a content line holds, read for the fields.
struct Read {
    // A reference, so a Read must not outlive the line it was made from; the properties it builds
    // hold their own values.
    const ContentLine &line;
    std::optional<Parameters> parameters;

    // Empty both when the line kept no parameters and when it has some but no VALUE; says() is
    // then false for every type.
    std::optional<ValueType> valueType() const {
        return parameters ? parameters->valueType : std::nullopt;
    }
    bool says(ValueType type) const { return valueType() == type; }

    TextProperty text() const {
        return {.group = line.group,
                .value = VcardValueText::unescape(line.value),
                .parameters = parameters};
    }
    // The value is taken without unescaping, since a backslash, comma or semicolon in a URI
    // belongs to it; uriLine() writes it back equally untouched.
    UriProperty uri() const {
        return {.group = line.group, .value = line.value, .parameters = parameters};
    }
    // The separator is remembered in the property, so listLine() can join the items with the same
    // character that split them.
    TextListProperty list(QChar separator) const {
        return {.group = line.group,
                .value = VcardValueText::split(line.value, separator),
                .parameters = parameters,
                .delimiter =
                    separator == u';' ? TextListDelimiter::semiColon : TextListDelimiter::comma};
    }
    // URI unless VALUE=text says otherwise.
    TextOrUriProperty uriUnlessText() const {
        if (says(ValueType::text))
            return TextOrUriProperty_Text{.field0 = text()};
        return TextOrUriProperty_Uri{.field0 = uri()};
    }
    // An empty value is stored as no value, which lines() turns back into an empty one. Otherwise
    // VcardDates::anyValue has the first try, guided by VALUE, and what it cannot read becomes
    // unescaped text, so a line is not lost for having a malformed value.
    ExtensionProperty extension() const {
        ExtensionProperty out{.name = line.name,
                              .group = line.group,
                              .value = std::nullopt,
                              .parameters = parameters};
        if (!line.value.isEmpty()) {
            out.value = VcardDates::anyValue(line.value, valueType());
            if (!out.value)
                out.value = AnyProperty_Text{.field0 = VcardValueText::unescape(line.value)};
        }
        return out;
    }
};

// A missing part and an empty one both give nothing: of "a;;b", index 1 is empty and index 5 is
// past the end, and the card does not tell them apart.
std::optional<QString> component(const std::vector<QString> &parts, size_t index) {
    if (index >= parts.size() || parts[index].isEmpty())
        return std::nullopt;
    return parts[index];
}

// Both paths return a property, so callers may dereference the result at once. VALUE=text skips
// the date reading altogether; without it, a value that VcardDates::list cannot read falls through
// to text.
std::optional<DateTimeOrTextProperty> dateOrText(const Read &r) {
    if (!r.says(ValueType::text))
        if (std::optional<std::vector<DateAndOrTime>> values = VcardDates::list(r.line.value))
            return DateTimeOrTextProperty_DateTime{
                .field0 = DateAndOrTimeProperty{.group = r.line.group,
                                                .value = std::move(*values),
                                                .parameters = r.parameters}};
    return DateTimeOrTextProperty_Text{.field0 = r.text()};
}

// The first value wins: a second one leaves the field as it is and returns false, which add()
// takes as the sign to keep the line as an extension.
template <typename T> bool setOnce(std::optional<T> &field, T value) {
    if (field)
        return false;
    field = std::move(value);
    return true;
}

} // namespace

// `kept` starts true, so a branch that simply appends need not touch it; only a branch that may
// refuse the line sets it. The line itself is not changed, which lets the extension be built from
// it after a refusal.
void VcardProperties::add(Vcard &card, const ContentLine &line) {
    const Read r{.line = line, .parameters = VcardParameters::read(line.parameters, line.name)};
    const QString &name = line.name;
    bool kept = true;
    if (name == u"SOURCE") {
        card.source.push_back(r.uri());
    } else if (name == u"KIND") {
        // Stays empty for a word that is not in the table. The && below then stops before *kind is
        // read, so KIND:robot ends up as an extension.
        std::optional<Kind> kind;
        for (const auto &[value, text] : kKinds)
            if (line.value.compare(QLatin1StringView(text), Qt::CaseInsensitive) == 0)
                kind = value;
        kept =
            kind &&
            setOnce(card.kind,
                    KindProperty{.group = line.group, .value = *kind, .parameters = r.parameters});
    } else if (name == u"XML") {
        card.xml.push_back(r.text());
    } else if (name == u"FN") {
        card.formattedName.push_back(r.text());
    } else if (name == u"N") {
        // One field holds the whole name, so a second N becomes an extension. The number of
        // components is not limited here, unlike for ADR.
        kept = setOnce(card.name, r.list(u';'));
    } else if (name == u"NICKNAME") {
        card.nickname.push_back(r.text());
    } else if (name == u"PHOTO") {
        card.photo.push_back(r.uriUnlessText());
    } else if (name == u"BDAY") {
        kept = setOnce(card.bday, *dateOrText(r));
    } else if (name == u"ANNIVERSARY") {
        kept = setOnce(card.anniversary, *dateOrText(r));
    } else if (name == u"GENDER") {
        // "M;Fellow" gives Sex::male and the identity "Fellow". The code reads parts[0] unchecked
        // and so relies on split() giving at least one part, also for an empty value.
        const std::vector<QString> parts = VcardValueText::split(line.value, u';');
        std::optional<Sex> sex;
        for (const auto &[value, text] : kSexes)
            if (parts[0].compare(QLatin1StringView(text), Qt::CaseInsensitive) == 0)
                sex = value;
        // A third component has no place in Gender, so such a line is kept whole as an extension
        // rather than cut short.
        kept = sex && parts.size() <= 2 &&
               setOnce(card.gender,
                       GenderProperty{.group = line.group,
                                      .value = Gender{.sex = *sex, .identity = component(parts, 1)},
                                      .parameters = r.parameters});
    } else if (name == u"URL") {
        card.url.push_back(r.uri());
    } else if (name == u"ADR") {
        const std::vector<QString> parts = VcardValueText::split(line.value, u';');
        // Fewer than seven components are fine, as component() gives nothing for those missing:
        // ";;1 Main St;Town" fills only street and locality. An eighth would have no field, so
        // that line goes to the extensions whole.
        kept = parts.size() <= 7;
        if (kept)
            card.address.push_back(
                AddressProperty{.group = line.group,
                                .value = DeliveryAddress{.poBox = component(parts, 0),
                                                         .extendedAddress = component(parts, 1),
                                                         .streetAddress = component(parts, 2),
                                                         .locality = component(parts, 3),
                                                         .region = component(parts, 4),
                                                         .postalCode = component(parts, 5),
                                                         .countryName = component(parts, 6)},
                                .parameters = r.parameters});
    } else if (name == u"TEL") {
        // The default is the reverse of uriUnlessText(): a number is text unless VALUE=uri says
        // otherwise, so "tel:+1555" without that parameter is stored as text.
        if (r.says(ValueType::uri))
            card.tel.push_back(TextOrUriProperty_Uri{.field0 = r.uri()});
        else
            card.tel.push_back(TextOrUriProperty_Text{.field0 = r.text()});
    } else if (name == u"EMAIL") {
        card.email.push_back(r.text());
    } else if (name == u"IMPP") {
        card.impp.push_back(r.uri());
    } else if (name == u"LANG") {
        card.lang.push_back(
            LanguageProperty{.group = line.group, .value = line.value, .parameters = r.parameters});
    } else if (name == u"TITLE") {
        card.title.push_back(r.text());
    } else if (name == u"ROLE") {
        card.role.push_back(r.text());
    } else if (name == u"LOGO") {
        card.logo.push_back(r.uri());
    } else if (name == u"ORG") {
        card.org.push_back(r.list(u';'));
    } else if (name == u"MEMBER") {
        card.member.push_back(r.uri());
    } else if (name == u"RELATED") {
        card.related.push_back(r.uriUnlessText());
    } else if (name == u"TZ") {
        // An offset is tried only when VALUE claims neither text nor a URI. What utcOffset()
        // cannot read, and has no VALUE=uri, ends in the text branch below, so a TZ line always
        // finds a place in the field.
        const std::optional<UtcOffsetHms> offset = r.says(ValueType::text) || r.says(ValueType::uri)
                                                       ? std::nullopt
                                                       : VcardDates::utcOffset(line.value);
        if (offset)
            card.timezone.push_back(TimeZoneProperty_UtcOffset{
                .field0 = UtcOffsetProperty{
                    .group = line.group, .value = *offset, .parameters = r.parameters}});
        else if (r.says(ValueType::uri))
            card.timezone.push_back(TimeZoneProperty_Uri{.field0 = r.uri()});
        else
            card.timezone.push_back(TimeZoneProperty_Text{.field0 = r.text()});
    } else if (name == u"GEO") {
        card.geo.push_back(r.uri());
    } else if (name == u"CATEGORIES") {
        card.categories.push_back(r.list(u','));
    } else if (name == u"NOTE") {
        card.note.push_back(r.text());
    } else if (name == u"PRODID") {
        kept = setOnce(card.prodId, r.text());
    } else if (name == u"REV") {
        // The timestamp is stored as written and not parsed, so only a second REV can be refused.
        kept = setOnce(
            card.rev,
            DateTimeProperty{.group = line.group, .value = line.value, .parameters = r.parameters});
    } else if (name == u"SOUND") {
        card.sound.push_back(r.uri());
    } else if (name == u"UID") {
        kept = setOnce(card.uid, r.uriUnlessText());
    } else if (name == u"CLIENTPIDMAP") {
        // "2;urn:x;y" gives the source 2 and the URI "urn:x;y": only the first semicolon divides,
        // and the rest is taken verbatim.
        const qsizetype semicolon = line.value.indexOf(u';');
        // Refuses a value with no semicolon (-1) or with nothing before it (0); this also keeps
        // first() below within its range.
        bool ok = semicolon > 0;
        // toULongLong() clears `ok` for text that is not a number or does not fit in 64 bits, and
        // the line then becomes an extension.
        const uint64_t source = ok ? QStringView(line.value).first(semicolon).toULongLong(&ok) : 0;
        kept = ok;
        if (ok)
            card.clientPidMap.push_back(ClientPidMapProperty{
                .group = line.group,
                .value = ClientPidMap{.source = source, .uri = line.value.sliced(semicolon + 1)},
                .parameters = r.parameters});
    } else if (name == u"KEY") {
        card.key.push_back(r.uriUnlessText());
    } else if (name == u"FBURL") {
        card.fburl.push_back(r.uri());
    } else if (name == u"CALADRURI") {
        card.calAdrUri.push_back(r.uri());
    } else if (name == u"CALURI") {
        card.calUri.push_back(r.uri());
    } else {
        // Any name not listed above lands here, whether or not it begins with X-.
        kept = false;
    }
    // Everything else, and what a field cannot hold (a second birthday, an
    // unknown kind), is kept as it came.
    if (!kept)
        card.extensions.push_back(r.extension());
}

namespace {

// Takes the value in its final form: callers escape or join it beforehand, because nothing is
// escaped here. The line number is 0 as the line was not read from a text.
ContentLine lineOf(const char *name, const std::optional<QString> &group,
                   const std::optional<Parameters> &parameters, QString value) {
    return ContentLine{.group = group,
                       .name = QString::fromLatin1(name),
                       .parameters = VcardParameters::write(parameters),
                       .value = std::move(value),
                       .lineNumber = 0};
}

// Undoes Read::text(): what was unescaped on reading is escaped again.
ContentLine textLine(const char *name, const TextProperty &p) {
    return lineOf(name, p.group, p.parameters, VcardValueText::escape(p.value));
}

ContentLine uriLine(const char *name, const UriProperty &p) {
    return lineOf(name, p.group, p.parameters, p.value);
}

// Uses the delimiter stored in the property rather than one fixed by the name, so whoever builds a
// list property by hand has to set it to suit.
ContentLine listLine(const char *name, const TextListProperty &p) {
    return lineOf(name, p.group, p.parameters,
                  VcardValueText::join(p.value, p.delimiter == TextListDelimiter::semiColon
                                                    ? QChar(u';')
                                                    : QChar(u',')));
}

// The URI is dereferenced without a test, so this relies on text and URI being the only
// alternatives; a further one would need its own branch before the last line.
ContentLine textOrUriLine(const char *name, const TextOrUriProperty &p) {
    if (const auto *text = p.as<TextOrUriProperty_Text>())
        return textLine(name, text->field0);
    return uriLine(name, p.as<TextOrUriProperty_Uri>()->field0);
}

// Text goes out escaped as it was read; dates are spelled anew from their typed values by
// VcardDates::text. As in textOrUriLine(), the last alternative is taken without a test.
ContentLine dateOrTextLine(const char *name, const DateTimeOrTextProperty &p) {
    if (const auto *text = p.as<DateTimeOrTextProperty_Text>())
        return textLine(name, text->field0);
    const DateAndOrTimeProperty &dates = p.as<DateTimeOrTextProperty_DateTime>()->field0;
    return lineOf(name, dates.group, dates.parameters, VcardDates::text(dates.value));
}

// An absent part has to become an empty one and not be left out, or the parts after it would move
// to the wrong position.
QString optionalPart(const std::optional<QString> &part) {
    return part.value_or(QString());
}

} // namespace

// The order is that of the statements here, not that of the file the card came from. Extensions
// have to stay last: a second BDAY kept there then follows the one in the field, and reading the
// text again sorts the two the same way.
std::vector<ContentLine> VcardProperties::lines(const Vcard &card) {
    std::vector<ContentLine> out;
    // Appends one line per item in list order, and nothing for an empty list. The lambda passed
    // along supplies the property name.
    const auto each = [&](const auto &list, const auto &write) {
        for (const auto &property : list)
            out.push_back(write(property));
    };
    each(card.source, [](const UriProperty &p) { return uriLine("SOURCE", p); });
    // Looks the word up from the value, the reverse of add(), so "GROUP" is written back as
    // "group".
    if (card.kind)
        for (const auto &[value, text] : kKinds)
            if (value == card.kind->value)
                out.push_back(lineOf("KIND", card.kind->group, card.kind->parameters,
                                     QString::fromLatin1(text)));
    each(card.xml, [](const TextProperty &p) { return textLine("XML", p); });
    each(card.formattedName, [](const TextProperty &p) { return textLine("FN", p); });
    if (card.name)
        out.push_back(listLine("N", *card.name));
    each(card.nickname, [](const TextProperty &p) { return textLine("NICKNAME", p); });
    each(card.photo, [](const TextOrUriProperty &p) { return textOrUriLine("PHOTO", p); });
    if (card.bday)
        out.push_back(dateOrTextLine("BDAY", *card.bday));
    if (card.anniversary)
        out.push_back(dateOrTextLine("ANNIVERSARY", *card.anniversary));
    // Sex::male with the identity "Fellow" gives "M;Fellow", and without an identity just "M". The
    // identity is escaped but the separator is not, so a semicolon inside the identity does not
    // split it on reading.
    if (card.gender) {
        QString value;
        for (const auto &[sex, text] : kSexes)
            if (sex == card.gender->value.sex)
                value = QString::fromLatin1(text);
        if (card.gender->value.identity)
            value += u';' + VcardValueText::escape(*card.gender->value.identity);
        out.push_back(lineOf("GENDER", card.gender->group, card.gender->parameters, value));
    }
    each(card.url, [](const UriProperty &p) { return uriLine("URL", p); });
    // All seven components are passed in the order add() reads them, absent ones as empty text, so
    // each keeps its position.
    each(card.address, [](const AddressProperty &p) {
        const DeliveryAddress &a = p.value;
        return lineOf("ADR", p.group, p.parameters,
                      VcardValueText::join({optionalPart(a.poBox), optionalPart(a.extendedAddress),
                                            optionalPart(a.streetAddress), optionalPart(a.locality),
                                            optionalPart(a.region), optionalPart(a.postalCode),
                                            optionalPart(a.countryName)},
                                           u';'));
    });
    each(card.tel, [](const TextOrUriProperty &p) { return textOrUriLine("TEL", p); });
    each(card.email, [](const TextProperty &p) { return textLine("EMAIL", p); });
    each(card.impp, [](const UriProperty &p) { return uriLine("IMPP", p); });
    each(card.lang,
         [](const LanguageProperty &p) { return lineOf("LANG", p.group, p.parameters, p.value); });
    each(card.title, [](const TextProperty &p) { return textLine("TITLE", p); });
    each(card.role, [](const TextProperty &p) { return textLine("ROLE", p); });
    each(card.logo, [](const UriProperty &p) { return uriLine("LOGO", p); });
    each(card.org, [](const TextListProperty &p) { return listLine("ORG", p); });
    each(card.member, [](const UriProperty &p) { return uriLine("MEMBER", p); });
    each(card.related, [](const TextOrUriProperty &p) { return textOrUriLine("RELATED", p); });
    // Text and URI are tested first, and the offset is taken as the remaining alternative without
    // a test.
    each(card.timezone, [](const TimeZoneProperty &p) {
        if (const auto *text = p.as<TimeZoneProperty_Text>())
            return textLine("TZ", text->field0);
        if (const auto *uri = p.as<TimeZoneProperty_Uri>())
            return uriLine("TZ", uri->field0);
        const UtcOffsetProperty &offset = p.as<TimeZoneProperty_UtcOffset>()->field0;
        return lineOf("TZ", offset.group, offset.parameters,
                      VcardDates::utcOffsetText(offset.value));
    });
    each(card.geo, [](const UriProperty &p) { return uriLine("GEO", p); });
    each(card.categories, [](const TextListProperty &p) { return listLine("CATEGORIES", p); });
    each(card.note, [](const TextProperty &p) { return textLine("NOTE", p); });
    if (card.prodId)
        out.push_back(textLine("PRODID", *card.prodId));
    // Written without escaping, as add() stored it without unescaping.
    if (card.rev)
        out.push_back(lineOf("REV", card.rev->group, card.rev->parameters, card.rev->value));
    each(card.sound, [](const UriProperty &p) { return uriLine("SOUND", p); });
    if (card.uid)
        out.push_back(textOrUriLine("UID", *card.uid));
    // The inverse of the split at the first semicolon: the number cannot contain one, so a URI
    // that does still reads back whole.
    each(card.clientPidMap, [](const ClientPidMapProperty &p) {
        return lineOf("CLIENTPIDMAP", p.group, p.parameters,
                      QString::number(p.value.source) + u';' + p.value.uri);
    });
    each(card.key, [](const TextOrUriProperty &p) { return textOrUriLine("KEY", p); });
    each(card.fburl, [](const UriProperty &p) { return uriLine("FBURL", p); });
    each(card.calAdrUri, [](const UriProperty &p) { return uriLine("CALADRURI", p); });
    each(card.calUri, [](const UriProperty &p) { return uriLine("CALURI", p); });
    // The name is a string held by the property, while lineOf() takes a literal, so the line is
    // made with an empty name and given the real one afterwards.
    for (const ExtensionProperty &p : card.extensions) {
        ContentLine line =
            lineOf("", p.group, p.parameters, p.value ? VcardDates::anyText(*p.value) : QString());
        line.name = p.name;
        out.push_back(std::move(line));
    }
    return out;
}

} // namespace tvmcore
