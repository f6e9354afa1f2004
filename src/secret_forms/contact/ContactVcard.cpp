/*
 * Turns the values of the contact form back into a card and prepares stored occasions for their
 * date cells. rebuildVcard starts from the stored card and overwrites the fields of the sections
 * that the kind shows, passing list values through filters that drop empty entries. The same table
 * of sections per kind drives the form's layout and the saving, so the two agree. Occasions make a
 * round trip: occasionSeed gives the cell its starting value, and the save compares the cell's
 * value with it to keep text that was not changed.
 */
#include "secret_forms/contact/ContactVcard.h"

#include "model/AddressPropertyExtension.h"
#include "model/TextListPropertyExtension.h"
#include "model/TextOrUriPropertyExtension.h"
#include "secret_forms/contact/ContactListUtils.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The remaining entries keep their order. A value that is not a list gives an empty result, so an
// unset field clears its list on the card.
template <typename T, typename Empty>
std::vector<T> withoutEmpty(const QVariant &value, Empty isEmpty) {
    std::vector<T> list = fromVariantList<T>(value);
    list.erase(std::remove_if(list.begin(), list.end(), isEmpty), list.end());
    return list;
}

QVariant valueOf(const FormWidgetState::FormData &values, const char *field) {
    return FormWidgetState::dataValue(values, QString::fromLatin1(field));
}

// The birthday or anniversary to save from its cell's value.
std::optional<DateTimeOrTextProperty>
occasionToSave(const std::optional<DateTimeOrTextProperty> &stored, const QVariant &value) {
    // The seed of a value that shows no day: the cell was neither set nor cleared.
    if (std::optional<DateTimeOrTextProperty> kept = entryOf<DateTimeOrTextProperty>(value))
        return kept;
    // The day shown at the start, unchanged (or picked again): kept as written.
    if (value.metaType() == QMetaType::fromType<QDateTime>()) {
        // The stored property is converted as it was for the seed, so both sides compare as
        // moments in time. Without this, a birthday stored as a plain date would be rewritten as a
        // date with a time on each save.
        const std::optional<QDateTime> shown = occasionDate(stored);
        if (shown && *shown == value.toDateTime())
            return stored;
    }
    // Anything that is not a valid date, such as the empty value of a cleared cell, removes the
    // occasion from the card.
    return getDateTimeOrTextProperty(value);
}

} // namespace

// The order is the one in which the form shows the sections. Taking a section from a kind also
// stops rebuildVcard from writing its fields.
std::vector<ContactSection> contactSectionsOf(Kind kind) {
    using S = ContactSection;
    switch (kind) {
    case Kind::individual:
        return {S::general,      S::communication, S::address, S::organization,
                S::location,     S::occasion,      S::key};
    case Kind::org:
        return {S::general, S::communication, S::address, S::location};
    case Kind::group:
        return {S::general, S::members};
    case Kind::location:
        return {S::general, S::location, S::address};
    }
    // Reached only by a value outside the enumeration's cases; returning an empty list instead
    // would show a blank form and save hardly anything.
    throw std::logic_error("unknown vcard kind");
}

bool showsSection(Kind kind, ContactSection section) {
    const std::vector<ContactSection> shown = contactSectionsOf(kind);
    return std::find(shown.begin(), shown.end(), section) != shown.end();
}

std::vector<TextProperty> getTextProperty(const QVariant &value) {
    return withoutEmpty<TextProperty>(value, [](const TextProperty &p) { return p.value.isEmpty(); });
}

std::vector<UriProperty> getUriProperty(const QVariant &value) {
    return withoutEmpty<UriProperty>(value, [](const UriProperty &p) { return p.value.isEmpty(); });
}

std::vector<TextOrUriProperty> getTextOrUriProperty(const QVariant &value) {
    return withoutEmpty<TextOrUriProperty>(
        value, [](const TextOrUriProperty &p) { return TextOrUriPropertyExtension::isEmpty(p); });
}

std::vector<TextListProperty> getTextListProperty(const QVariant &value) {
    return withoutEmpty<TextListProperty>(value, [](const TextListProperty &p) {
        return !TextListPropertyExtension::isNotEmpty(p);
    });
}

std::optional<DateTimeOrTextProperty> getDateTimeOrTextProperty(const QVariant &value) {
    if (value.metaType() != QMetaType::fromType<QDateTime>())
        return std::nullopt;
    const QDateTime date = value.toDateTime();
    if (!date.isValid())
        return std::nullopt;
    DateAndOrTimeProperty property;
    // Stored in UTC so that the text does not depend on the local zone: noon on 10 May 1990 at
    // UTC+2 becomes 1990-05-10T10:00:00.000Z.
    property.value = {DateAndOrTime(DateAndOrTime_DateTime{date.toUTC().toString(Qt::ISODateWithMs)})};
    return DateTimeOrTextProperty(DateTimeOrTextProperty_DateTime{std::move(property)});
}

// Finds a day that a date cell can show, looking at the first value only. No result does not mean
// there is no property: it may hold free text or a partial date, which occasionSeed then passes on
// whole.
std::optional<QDateTime> occasionDate(const std::optional<DateTimeOrTextProperty> &property) {
    if (!property)
        return std::nullopt;
    const auto *dates = property->as<DateTimeOrTextProperty_DateTime>();
    if (!dates || dates->field0.value.empty())
        return std::nullopt;
    const DateAndOrTime &first = dates->field0.value.front();
    if (const auto *dateTime = first.as<DateAndOrTime_DateTime>()) {
        const QDateTime parsed = QDateTime::fromString(dateTime->field0, Qt::ISODateWithMs);
        if (parsed.isValid())
            return parsed;
        return std::nullopt;
    }
    if (const auto *date = first.as<DateAndOrTime_Date>()) {
        // A whole day only: a year alone, a month and day without a year
        // name no day to show.
        const CalendarDate &d = date->field0;
        bool monthOk = false;
        const int month = d.month.toInt(&monthOk);
        // The month is text, and a failed conversion gives 0, which makes the day invalid. The
        // 29th of February 1990 is refused the same way. The year is tested apart because QDate
        // accepts negative years.
        const QDate day(d.year, month, d.day);
        if (d.year >= 1 && monthOk && d.day > 0 && day.isValid())
            return QDateTime(day, QTime(0, 0), Qt::UTC);
    }
    return std::nullopt;
}

QVariant occasionSeed(const std::optional<DateTimeOrTextProperty> &property) {
    if (const std::optional<QDateTime> date = occasionDate(property))
        return QVariant(*date);
    // Wrapping the property itself lets occasionToSave recognise a cell that was never touched and
    // write the value back as it was.
    if (property)
        return entryVariant(*property);
    return {};
}

Vcard rebuildVcard(const std::optional<Vcard> &stored, Kind kind,
                   const FormWidgetState::FormData &values) {
    // Copying the stored card keeps everything the form does not show; a group's telephones, for
    // instance, survive because that kind has no communication section. The kind passed in is used
    // only for a new card.
    Vcard card = stored ? *stored : Vcard::blank(kind);
    const auto shows = [kind](ContactSection section) { return showsSection(kind, section); };

    card.formattedName = {TextProperty{.value = valueOf(values, "name").toString()}};
    // Asked by kind and not by section, since the general section belongs to every kind.
    if (kind == Kind::individual)
        card.nickname = getTextProperty(valueOf(values, "nickname"));
    if (shows(ContactSection::occasion)) {
        card.bday = occasionToSave(stored ? stored->bday : std::nullopt, valueOf(values, "bday"));
        card.anniversary = occasionToSave(stored ? stored->anniversary : std::nullopt,
                                          valueOf(values, "anniversary"));
    }
    if (shows(ContactSection::address)) {
        card.address = fromVariantList<AddressProperty>(valueOf(values, "address"));
        std::erase_if(card.address, [](const AddressProperty &a) {
            return !AddressPropertyExtension::isNotEmpty(a);
        });
    }
    if (shows(ContactSection::communication)) {
        // The names have to match those the section gives its list cells, or the entries typed
        // there would not reach the card.
        card.tel = getTextOrUriProperty(valueOf(values, "tel"));
        card.email = getTextProperty(valueOf(values, "email"));
        card.url = getUriProperty(valueOf(values, "url"));
        card.impp = getUriProperty(valueOf(values, "impp"));
    }
    if (shows(ContactSection::organization)) {
        card.org = getTextListProperty(valueOf(values, "org"));
        card.title = getTextProperty(valueOf(values, "title"));
        card.role = getTextProperty(valueOf(values, "role"));
    }
    if (shows(ContactSection::members))
        card.member = getUriProperty(valueOf(values, "member"));
    if (shows(ContactSection::location))
        card.geo = getUriProperty(valueOf(values, "geo"));
    if (shows(ContactSection::key))
        card.key = getTextOrUriProperty(valueOf(values, "key"));
    return card;
}
