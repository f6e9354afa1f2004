/*
 * Builds a new contact's starting card and describes the card's fields in declaration order.
 */
#include "ffi/api/vcard/Vcard.h"

#include "ffi/codec/ValueDescription.h"

// Members not named here keep their defaults: absent optionals and empty lists, formattedName
// included.
Vcard Vcard::blank(Kind kind) {
    return Vcard{.kind = KindProperty{.value = kind}};
}

TVM_RECORD(Vcard, source, kind, xml, formattedName, name, nickname, photo, bday, anniversary,
           gender, url, address, tel, email, impp, lang, title, role, logo, org, member, related,
           timezone, geo, categories, note, prodId, rev, sound, uid, clientPidMap, key, fburl,
           calAdrUri, calUri, extensions)
