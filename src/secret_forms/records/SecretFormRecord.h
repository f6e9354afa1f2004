#pragma once

#include "secret_forms/records/AccountFormRecord.h"
#include "secret_forms/records/BankFormRecord.h"
#include "secret_forms/records/CardFormRecord.h"
#include "secret_forms/records/ContactFormRecord.h"
#include "secret_forms/records/CredentialsFormRecord.h"
#include "secret_forms/records/FileFormRecord.h"
#include "secret_forms/records/IdentityFormRecord.h"
#include "secret_forms/records/NoteFormRecord.h"
#include "secret_forms/records/PasswordFormRecord.h"
#include "secret_forms/records/PemFormRecord.h"
#include "secret_forms/records/TotpFormRecord.h"

#include <variant>

// The record a secret form hands to the vault, of any of the eleven types.
// The vault reads the fields every record has without knowing the type, and
// the type's own fields through as<Record>().
class SecretFormRecord {
public:
    using Variant =
        std::variant<AccountFormRecord, NoteFormRecord, PasswordFormRecord, ContactFormRecord,
                     IdentityFormRecord, CredentialsFormRecord, FileFormRecord, PemFormRecord,
                     TotpFormRecord, CardFormRecord, BankFormRecord>;

    template <typename Record>
    requires std::is_constructible_v<Variant, Record &&> SecretFormRecord(Record &&record)
        : _value(std::forward<Record>(record)) {}

    SecretType type() const;
    const Summary &folder() const;
    const QString &name() const;
    const std::vector<QString> &tags() const;
    uint32_t flags() const;
    const UserData &userData() const;

    // The record of that type, or null when it is another one.
    template <typename Record> const Record *as() const { return std::get_if<Record>(&_value); }
    const Variant &value() const { return _value; }

    bool operator==(const SecretFormRecord &) const = default;

private:
    Variant _value;
};
