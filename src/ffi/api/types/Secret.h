#pragma once

#include "ffi/api/types/Credential.h"
#include "ffi/api/types/IdentityKind.h"
#include "ffi/api/types/UserData.h"
#include "ffi/api/types/Value.h"

// The contact card, declared in ffi/api/vcard/Vcard.h; boxed so that this
// header does not pull the whole card model in.
struct Vcard;

// A login.
struct Secret_Account {
    QString account{};
    QString password{};
    std::optional<QString> url{};
    UserData userData{};
};
TVM_VARIANT_VALUE(Secret_Account);

struct Secret_Note {
    QString text{};
    UserData userData{};
};
TVM_VARIANT_VALUE(Secret_Note);

struct Secret_Contact {
    tvm::Box<Vcard> vcard{};
    UserData userData{};
};
TVM_VARIANT_VALUE(Secret_Contact);

// An identity document; the dates are ISO-8601 texts in UTC.
struct Secret_Identity {
    IdentityKind idKind = IdentityKind::personalIdNumber;
    QString number{};
    std::optional<QString> issuePlace{};
    std::optional<QString> issueDate{};
    std::optional<QString> expiryDate{};
    UserData userData{};
};
TVM_VARIANT_VALUE(Secret_Identity);

struct Secret_File {
    QString name{};
    QString mime{};
    QByteArray checksum{}; // its hexadecimal form names the stored file
    uint64_t size = 0;
    std::optional<QString> path{}; // where the core library takes a new file from
    UserData userData{};
};
TVM_VARIANT_VALUE(Secret_File);

// One or more PEM blocks.
struct Secret_Pem {
    QString certificate{};
    uint64_t entries = 0;
    UserData userData{};
};
TVM_VARIANT_VALUE(Secret_Pem);

// A list of credentials, in display order.
struct Secret_List {
    std::vector<Credential> items{};
    UserData userData{};
};
TVM_VARIANT_VALUE(Secret_List);

// An authenticator.
struct Secret_Totp {
    uint64_t digits = 0;
    uint64_t step = 0; // seconds
    QString issuer{};
    QString accountName{};
    std::optional<QString> url{}; // an otpauth URI
    std::optional<QString> secretBase32{};
    UserData userData{};
};
TVM_VARIANT_VALUE(Secret_Totp);

// A payment card.
struct Secret_Card {
    QString number{};
    std::optional<QString> expiry{};
    QString cvv{};
    std::optional<QString> name{};
    std::optional<QString> atmPin{};
    UserData userData{};
};
TVM_VARIANT_VALUE(Secret_Card);

// A bank account.
struct Secret_Bank {
    QString number{};
    QString routing{};
    std::optional<QString> iban{};
    std::optional<QString> swift{};
    std::optional<QString> bic{};
    UserData userData{};
};
TVM_VARIANT_VALUE(Secret_Bank);

struct Secret_Link {
    QString url{};
    std::optional<QString> label{};
    std::optional<QString> title{};
    UserData userData{};
};
TVM_VARIANT_VALUE(Secret_Link);

struct Secret_Password {
    QString password{};
    std::optional<QString> name{};
    UserData userData{};
};
TVM_VARIANT_VALUE(Secret_Password);

// The typed content of a secret. The tag order is not SecretType's order.
struct Secret : tvm::Union<Secret_Account, Secret_Note, Secret_Contact, Secret_Identity,
                           Secret_File, Secret_Pem, Secret_List, Secret_Totp, Secret_Card,
                           Secret_Bank, Secret_Link, Secret_Password> {
    using Union::Union;

    // The custom fields and comment, whatever the variant.
    const UserData &userData() const;
    // The same variant with new custom fields and comment; every other field
    // is taken over.
    Secret withUserData(UserData userData) const;
};
TVM_VALUE(Secret);
