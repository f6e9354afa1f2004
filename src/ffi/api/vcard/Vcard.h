#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/AddressProperty.h"
#include "ffi/api/vcard/ClientPidMapProperty.h"
#include "ffi/api/vcard/DateTimeOrTextProperty.h"
#include "ffi/api/vcard/DateTimeProperty.h"
#include "ffi/api/vcard/ExtensionProperty.h"
#include "ffi/api/vcard/GenderProperty.h"
#include "ffi/api/vcard/Kind.h"
#include "ffi/api/vcard/KindProperty.h"
#include "ffi/api/vcard/LanguageProperty.h"
#include "ffi/api/vcard/TextListProperty.h"
#include "ffi/api/vcard/TextOrUriProperty.h"
#include "ffi/api/vcard/TextProperty.h"
#include "ffi/api/vcard/TimeZoneProperty.h"
#include "ffi/api/vcard/UriProperty.h"

// The electronic business card of a contact secret, one field per vCard 4.0
// property. A property allowed at most once is optional; every other one is
// a list, empty when the card has none. The core library converts to and from
// vCard text; the application only builds and edits this model, and carries
// the fields it does not edit back unchanged.
struct Vcard {
    std::vector<UriProperty> source{};
    std::optional<KindProperty> kind{}; // set when the contact is created, never changed
    std::vector<TextProperty> xml{};
    std::vector<TextProperty> formattedName{}; // the secret's name, rewritten on every save
    std::optional<TextListProperty> name{};
    std::vector<TextProperty> nickname{};
    std::vector<TextOrUriProperty> photo{};
    std::optional<DateTimeOrTextProperty> bday{};
    std::optional<DateTimeOrTextProperty> anniversary{};
    std::optional<GenderProperty> gender{};
    std::vector<UriProperty> url{};
    std::vector<AddressProperty> address{};
    std::vector<TextOrUriProperty> tel{};
    std::vector<TextProperty> email{};
    std::vector<UriProperty> impp{};
    std::vector<LanguageProperty> lang{};
    std::vector<TextProperty> title{};
    std::vector<TextProperty> role{};
    std::vector<UriProperty> logo{};
    std::vector<TextListProperty> org{};
    std::vector<UriProperty> member{};
    std::vector<TextOrUriProperty> related{};
    std::vector<TimeZoneProperty> timezone{};
    std::vector<UriProperty> geo{};
    std::vector<TextListProperty> categories{};
    std::vector<TextProperty> note{};
    std::optional<TextProperty> prodId{};
    std::optional<DateTimeProperty> rev{};
    std::vector<UriProperty> sound{};
    std::optional<TextOrUriProperty> uid{};
    std::vector<ClientPidMapProperty> clientPidMap{};
    std::vector<TextOrUriProperty> key{};
    std::vector<UriProperty> fburl{};
    std::vector<UriProperty> calAdrUri{};
    std::vector<UriProperty> calUri{};
    std::vector<ExtensionProperty> extensions{}; // every other property, in its order

    // The card a new contact starts from: nothing but its kind.
    static Vcard blank(Kind kind);
};
TVM_VALUE(Vcard);
