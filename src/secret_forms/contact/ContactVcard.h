#pragma once

#include "ffi/api/vcard/Kind.h"
#include "ffi/api/vcard/Vcard.h"
#include "forms/FormWidgetState.h"

#include <QDateTime>
#include <QVariant>

#include <optional>
#include <vector>

// The sections of the contact form, and how the form values they publish
// become the card again. Pure: no widget, no core library.

enum class ContactSection {
    general,
    communication,
    address,
    organization,
    location,
    occasion,
    key,
    members,
};

// The sections a kind shows, in order; throws std::logic_error("unknown
// vcard kind") for any other value.
std::vector<ContactSection> contactSectionsOf(Kind kind);
bool showsSection(Kind kind, ContactSection section);

// The readers of the list values: the entries of the list without the empty
// ones (none or a list of one empty entry gives an empty list).
std::vector<TextProperty> getTextProperty(const QVariant &value);
std::vector<UriProperty> getUriProperty(const QVariant &value);
std::vector<TextOrUriProperty> getTextOrUriProperty(const QVariant &value);
std::vector<TextListProperty> getTextListProperty(const QVariant &value);
// A picked date as a date-time property (UTC, to the millisecond, "Z");
// none for anything else.
std::optional<DateTimeOrTextProperty> getDateTimeOrTextProperty(const QVariant &value);

// The day a stored birthday or anniversary shows: a date-time text that
// parses as ISO 8601, or a whole calendar date (year, month and day, as
// midnight UTC). None for a text, a partial date, a time or a text that does
// not parse.
std::optional<QDateTime> occasionDate(const std::optional<DateTimeOrTextProperty> &property);
// What a date cell starts with: the day it shows, or, when the stored value
// shows no day, the stored property itself so that the save keeps it. An
// invalid variant without a stored property.
QVariant occasionSeed(const std::optional<DateTimeOrTextProperty> &property);

// The card the form saves. `stored` is the card the form was opened with
// (none when creating: a blank card of `kind`). Only the managed properties
// of the sections the kind shows are set from `values`; every other property
// of the stored card stays as it was.
Vcard rebuildVcard(const std::optional<Vcard> &stored, Kind kind,
                   const FormWidgetState::FormData &values);
