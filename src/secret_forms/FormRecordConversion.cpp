#include "secret_forms/FormRecordConversion.h"

#include "helpers/FileSecret.h"
#include "helpers/LocalFileSecret.h"
#include "secret_forms/SecretMetaBuilder.h"

namespace FormRecordConversion {

namespace {

template <typename Record>
Record common(const Summary &folder, const SecretMeta &meta, const UserData &userData) {
    Record record;
    record.folder = folder;
    record.name = meta.label;
    record.tags = meta.tags;
    record.flags = meta.flags;
    record.userData = userData;
    return record;
}

std::optional<QString> dateText(const std::optional<QDateTime> &date) {
    if (!date)
        return std::nullopt;
    return SecretMetaBuilder::timestampText(*date);
}

// An edit keeps the stored text of a date the person did not change.
std::optional<QString> editedDate(const std::optional<QDateTime> &date,
                                  const std::optional<QDateTime> &initial,
                                  const std::optional<QString> &stored) {
    if (date == initial)
        return stored;
    return dateText(date);
}

std::optional<QString> absentWhenEmpty(const std::optional<QString> &text) {
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

void throwUnsupported(SecretType type) {
    throw UnsupportedFormType("unsupported form type " + textOf(type).toStdString());
}

std::optional<QDateTime> parseStoredDate(const std::optional<QString> &text) {
    if (!text)
        return std::nullopt;
    QDateTime time = QDateTime::fromString(text->trimmed(), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time.toUTC();
}

SecretFormRecord getFormRecord(const Summary &folder, const SecretData &secretData) {
    const SecretMeta &meta = secretData.meta;
    return std::visit(tvm::Overloaded{
                          [&](const Secret_Account &s) -> SecretFormRecord {
                              auto r = common<AccountFormRecord>(folder, meta, s.userData);
                              r.account = s.account;
                              r.passphrase = s.password;
                              r.website = s.url;
                              return r;
                          },
                          [&](const Secret_Note &s) -> SecretFormRecord {
                              auto r = common<NoteFormRecord>(folder, meta, s.userData);
                              r.text = s.text;
                              return r;
                          },
                          [&](const Secret_Password &s) -> SecretFormRecord {
                              auto r = common<PasswordFormRecord>(folder, meta, s.userData);
                              r.password = s.password;
                              return r;
                          },
                          [&](const Secret_Contact &s) -> SecretFormRecord {
                              auto r = common<ContactFormRecord>(folder, meta, s.userData);
                              r.vcard = s.vcard;
                              return r;
                          },
                          [&](const Secret_Identity &s) -> SecretFormRecord {
                              auto r = common<IdentityFormRecord>(folder, meta, s.userData);
                              r.idKind = s.idKind;
                              r.passphrase = s.number;
                              r.issuePlace = s.issuePlace;
                              r.issueDate = parseStoredDate(s.issueDate);
                              r.expiryDate = parseStoredDate(s.expiryDate);
                              return r;
                          },
                          [&](const Secret_List &s) -> SecretFormRecord {
                              auto r = common<CredentialsFormRecord>(folder, meta, s.userData);
                              r.values = s.items;
                              return r;
                          },
                          [&](const Secret_File &s) -> SecretFormRecord {
                              auto r = common<FileFormRecord>(folder, meta, s.userData);
                              r.file = s.name;
                              return r;
                          },
                          [&](const Secret_Pem &s) -> SecretFormRecord {
                              auto r = common<PemFormRecord>(folder, meta, s.userData);
                              r.text = s.certificate;
                              return r;
                          },
                          [&](const Secret_Totp &s) -> SecretFormRecord {
                              auto r = common<TotpFormRecord>(folder, meta, s.userData);
                              r.account = s.accountName;
                              r.issuer = s.issuer;
                              r.secretKey = s.secretBase32;
                              r.url = s.url;
                              return r;
                          },
                          [&](const Secret_Card &s) -> SecretFormRecord {
                              auto r = common<CardFormRecord>(folder, meta, s.userData);
                              r.number = s.number;
                              r.expiry = parseStoredDate(s.expiry);
                              r.cvv = s.cvv;
                              r.cardName = s.name;
                              r.atmPin = s.atmPin;
                              return r;
                          },
                          [&](const Secret_Bank &s) -> SecretFormRecord {
                              auto r = common<BankFormRecord>(folder, meta, s.userData);
                              r.number = s.number;
                              r.routing = s.routing;
                              r.iban = s.iban;
                              r.swift = s.swift;
                              r.bic = s.bic;
                              return r;
                          },
                          [](const Secret_Link &) -> SecretFormRecord {
                              throw UnsupportedFormType(
                                  "Link secret type is only supported in custom fields");
                          },
                      },
                      secretData.secret);
}

Secret newSecret(const SecretFormRecord &record) {
    return std::visit(
        tvm::Overloaded{
            [](const AccountFormRecord &r) -> Secret {
                return Secret_Account{r.account, r.passphrase, r.website, r.userData};
            },
            [](const NoteFormRecord &r) -> Secret {
                return Secret_Note{r.text, r.userData};
            },
            [](const PasswordFormRecord &r) -> Secret {
                return Secret_Password{r.password, std::nullopt, r.userData};
            },
            [](const ContactFormRecord &r) -> Secret {
                return Secret_Contact{r.vcard, r.userData};
            },
            [](const IdentityFormRecord &r) -> Secret {
                return Secret_Identity{r.idKind,
                                       r.passphrase,
                                       r.issuePlace,
                                       dateText(r.issueDate),
                                       dateText(r.expiryDate),
                                       r.userData};
            },
            [](const CredentialsFormRecord &r) -> Secret {
                return Secret_List{r.values, r.userData};
            },
            [](const FileFormRecord &r) -> Secret { return getFileSecret(r.file, r.userData); },
            [](const PemFormRecord &r) -> Secret {
                return Secret_Pem{r.text, 0, r.userData};
            },
            [](const TotpFormRecord &r) -> Secret {
                return Secret_Totp{6, 30, r.issuer, r.account, r.url, r.secretKey, r.userData};
            },
            [](const CardFormRecord &r) -> Secret {
                return Secret_Card{r.number,   dateText(r.expiry), r.cvv,
                                   r.cardName, r.atmPin,           r.userData};
            },
            [](const BankFormRecord &r) -> Secret {
                return Secret_Bank{r.number, r.routing, r.iban, r.swift, r.bic, r.userData};
            },
        },
        record.value());
}

Secret editedSecret(const SecretFormRecord &record, const SecretData &stored,
                    const SecretFormRecord &initial) {
    if (const auto *r = record.as<TotpFormRecord>()) {
        if (const auto *s = stored.secret.as<Secret_Totp>()) {
            Secret_Totp totp = *s;
            totp.issuer = r->issuer;
            totp.accountName = r->account;
            totp.userData = r->userData;
            return totp;
        }
    }
    if (const auto *r = record.as<PasswordFormRecord>()) {
        // The form does not show the stored name; an edit must not drop it.
        Secret_Password password{r->password, std::nullopt, r->userData};
        if (const auto *s = stored.secret.as<Secret_Password>())
            password.name = s->name;
        return password;
    }
    if (const auto *r = record.as<PemFormRecord>()) {
        // The count of blocks belongs to the stored text; a new text is counted anew.
        Secret_Pem pem{r->text, 0, r->userData};
        if (const auto *s = stored.secret.as<Secret_Pem>(); s && s->certificate == r->text)
            pem.entries = s->entries;
        return pem;
    }
    if (const auto *r = record.as<CardFormRecord>()) {
        const auto *s = stored.secret.as<Secret_Card>();
        const auto *i = initial.as<CardFormRecord>();
        Secret_Card card{r->number,
                         dateText(r->expiry),
                         r->cvv,
                         absentWhenEmpty(r->cardName),
                         absentWhenEmpty(r->atmPin),
                         r->userData};
        if (s && i)
            card.expiry = editedDate(r->expiry, i->expiry, s->expiry);
        return card;
    }
    if (const auto *r = record.as<BankFormRecord>()) {
        return Secret_Bank{r->number,
                           r->routing,
                           absentWhenEmpty(r->iban),
                           absentWhenEmpty(r->swift),
                           absentWhenEmpty(r->bic),
                           r->userData};
    }
    if (const auto *r = record.as<IdentityFormRecord>()) {
        Secret_Identity identity = std::get<Secret_Identity>(newSecret(record));
        const auto *s = stored.secret.as<Secret_Identity>();
        const auto *i = initial.as<IdentityFormRecord>();
        if (s && i) {
            identity.issueDate = editedDate(r->issueDate, i->issueDate, s->issueDate);
            identity.expiryDate = editedDate(r->expiryDate, i->expiryDate, s->expiryDate);
        }
        return identity;
    }
    if (const auto *r = record.as<FileFormRecord>()) {
        const auto *i = initial.as<FileFormRecord>();
        if (i && r->file == i->file && stored.secret.is<Secret_File>())
            return copyFileSecret(stored.secret, r->userData);
        return getFileSecret(r->file, r->userData);
    }
    return newSecret(record);
}

} // namespace FormRecordConversion
