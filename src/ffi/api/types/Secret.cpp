/*
 * Gives uniform access to the user data of a secret whatever its variant, and describes the twelve
 * variants and their union to the codec. Both methods visit the active variant and rely on each
 * one having a member named userData.
 */
#include "ffi/api/types/Secret.h"

#include "ffi/api/vcard/Vcard.h"
#include "ffi/codec/ValueDescription.h"

// The reference points into this secret, so it is valid only while the secret lives and keeps its
// variant.
const UserData &Secret::userData() const {
    return std::visit([](const auto &variant) -> const UserData & { return variant.userData; },
                      *this);
}

Secret Secret::withUserData(UserData userData) const {
    return std::visit(
        [&](const auto &variant) -> Secret {
            // The visited variant is const, so the change is made on a copy, which keeps the
            // variant's type.
            auto copy = variant;
            // The move is sound because visit runs the lambda once per call.
            copy.userData = std::move(userData);
            return copy;
        },
        *this);
}

TVM_VARIANT(Secret_Account, account, password, url, userData)
TVM_VARIANT(Secret_Note, text, userData)
TVM_VARIANT(Secret_Contact, vcard, userData)
TVM_VARIANT(Secret_Identity, idKind, number, issuePlace, issueDate, expiryDate, userData)
TVM_VARIANT(Secret_File, name, mime, checksum, size, path, userData)
TVM_VARIANT(Secret_Pem, certificate, entries, userData)
TVM_VARIANT(Secret_List, items, userData)
TVM_VARIANT(Secret_Totp, digits, step, issuer, accountName, url, secretBase32, userData)
TVM_VARIANT(Secret_Card, number, expiry, cvv, name, atmPin, userData)
TVM_VARIANT(Secret_Bank, number, routing, iban, swift, bic, userData)
TVM_VARIANT(Secret_Link, url, label, title, userData)
TVM_VARIANT(Secret_Password, password, name, userData)
TVM_UNION(Secret)
