// The save road without a core library: a stored secret pre-fills its form's
// record, the record as the form submits it is saved back as the same secret,
// the metadata a save writes, and the failures of types without a form.
#include "TestSupport.h"

#include "ffi/api/vcard/Vcard.h"
#include "forms/DateTimeField.h"
#include "forms/DigitFilter.h"
#include "helpers/NotRegularFile.h"
#include "model/Clock.h"
#include "secret_forms/FormRecordConversion.h"
#include "secret_forms/SecretFormKeys.h"
#include "secret_forms/SecretMetaBuilder.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <set>

#include "TestEntries.h"

namespace tst_secret_form_records {

using namespace FormRecordConversion;
using SecretMetaBuilder::getSecretMeta;

namespace {

// A clock that knows microseconds.
class MicroClock : public Clock {
public:
    // Takes microseconds since the epoch in UTC and never advances, so a timestamp made from it
    // can be compared as exact text.
    explicit MicroClock(qint64 micros) : _micros(micros) {}
    // Integer division drops what is below a millisecond: 1740816930123456 becomes 1740816930123.
    // Both readings come from the one field, so they agree down to the millisecond.
    QDateTime now() const override {
        return QDateTime::fromMSecsSinceEpoch(_micros / 1000, Qt::UTC);
    }
    // The only reading that carries the last three digits; the expected ".123456Z" cannot be
    // produced from now().
    qint64 microsecondsSinceEpoch() const override { return _micros; }

private:
    qint64 _micros;
};

// 2025-03-01T08:15:30.123456Z
constexpr qint64 fixedMicros = 1740816930123456;

// Draws a new id at each call, so two folders of the same name are still different ones; a slot
// that compares folders keeps the one it made.
Summary folderNamed(const QString &name) {
    Summary folder;
    folder.id = QUuid::createUuid();
    folder.name = name;
    folder.flags = 1;
    return folder;
}

// The custom field has a fixed id, not a random one, so that separate calls give equal data.
UserData someUserData() {
    SecretRow field;
    field.id = QStringLiteral("8c1b7e4e-2f0a-4d71-9a53-5ad4c1a1c0de");
    field.meta.kind = SecretType::note;
    field.meta.label = QStringLiteral("Recovery");
    field.secret = Secret(Secret_Note{QStringLiteral("words"), {}});
    return UserData{{field}, QStringLiteral("a comment"), std::nullopt};
}

// Wraps a secret in metadata shared by the cases. The last update lies in 2024, before the fixed
// clock, so a save that forgets to renew it is noticed; flags and favourite can be set so that a
// save that loses them is noticed too.
SecretData stored(SecretType kind, Secret secret, uint32_t flags = 0, bool favorite = false) {
    SecretData data;
    data.id = QUuid::createUuid();
    data.meta.kind = kind;
    data.meta.flags = flags;
    data.meta.label = QStringLiteral("Stored name");
    data.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
    data.meta.tags = {QStringLiteral("work"), QStringLiteral("home")};
    data.meta.favorite = favorite;
    data.secret = std::move(secret);
    return data;
}

// The record as its form hands it back unchanged: the TOTP form leaves the
// URL out, and optional card and bank cells give empty text, not none.
SecretFormRecord asSubmitted(SecretFormRecord record) {
    // Turns an absent value into a present but empty one, and leaves a text that is already there
    // as it is.
    const auto text = [](const std::optional<QString> &value) {
        return std::optional<QString>(value.value_or(QString()));
    };
    // Without the URL in the submitted record, an edit that returns the same secret must have
    // taken it from the stored data.
    if (const auto *totp = record.as<TotpFormRecord>()) {
        TotpFormRecord r = *totp;
        r.url.reset();
        return r;
    }
    if (const auto *card = record.as<CardFormRecord>()) {
        CardFormRecord r = *card;
        r.cardName = text(r.cardName);
        r.atmPin = text(r.atmPin);
        return r;
    }
    if (const auto *bank = record.as<BankFormRecord>()) {
        BankFormRecord r = *bank;
        r.iban = text(r.iban);
        r.swift = text(r.swift);
        r.bic = text(r.bic);
        return r;
    }
    // The other types come back from their form as they went in, so the record passes through
    // unchanged.
    return record;
}

// One formatted name is enough to tell whether the card survives the trip through the contact
// record.
Vcard someCard() {
    Vcard card;
    card.formattedName.push_back(TextProperty{std::nullopt, QStringLiteral("Ada Lovelace"), {}});
    return card;
}

using Maker = std::function<SecretData()>;

// The position of an entry matters: other slots pick entries by index, namely 5, 6, 8, 9, 10, 11
// and 13. Add new cases at the end, or those slots will read a different type and dereference a
// null record. Entries are makers, so every call yields a new secret with a new id.
std::vector<std::pair<const char *, Maker>> storedSecrets() {
    return {
        {"login with website",
         [] {
             // The one case with flag 1 and the favourite mark set, so roundTrip also covers their
             // survival in the metadata.
             return stored(SecretType::account,
                           Secret_Account{QStringLiteral("ada"), QStringLiteral("pw"),
                                          QStringLiteral("https://example.com"), someUserData()},
                           1, true);
         }},
        {"login without website",
         [] {
             // With no website, the absent value must return as absent and not as an empty
             // address.
             return stored(
                 SecretType::account,
                 Secret_Account{QStringLiteral("ada"), QStringLiteral("pw"), std::nullopt, {}});
         }},
        {"note",
         [] {
             // The spaces at both ends must survive, since a note's text is not trimmed; flag 2 is
             // a bit that the record must carry along with it.
             return stored(SecretType::note,
                           Secret_Note{QStringLiteral("  spaced text  "), someUserData()}, 2);
         }},
        {"password with a stored name",
         [] {
             // newSecret gives a password no name of its own, so this case shows that an edit
             // keeps the one already stored.
             return stored(SecretType::password,
                           Secret_Password{QStringLiteral("pw"), QStringLiteral("kept"), {}});
         }},
        {"contact",
         [] {
             return stored(SecretType::contact, Secret_Contact{someCard(), someUserData()});
         }},
        {"identity with dates",
         [] {
             // The two dates are written differently on purpose, one with milliseconds and one
             // without. Dates are saved with ".000", so writing "2030-04-30T00:00:00Z" anew would
             // change it; the round trip passes only if an untouched date keeps its stored text.
             return stored(SecretType::identity,
                           Secret_Identity{IdentityKind::passport,
                                           QStringLiteral("X123"),
                                           QStringLiteral("Lyon"),
                                           QStringLiteral("2020-05-01T00:00:00.000Z"),
                                           QStringLiteral("2030-04-30T00:00:00Z"),
                                           {}});
         }},
        {"identity with an unreadable date",
         [] {
             // "next spring" gives the record no issue date at all, yet the edit must return the
             // text; a plain copy from the record would lose it.
             return stored(SecretType::identity, Secret_Identity{IdentityKind::idCard,
                                                                 QStringLiteral("1"),
                                                                 std::nullopt,
                                                                 QStringLiteral("next spring"),
                                                                 std::nullopt,
                                                                 {}});
         }},
        {"credentials",
         [] {
             // Two pairs, so a lost entry or a changed order shows up in the comparison.
             return stored(SecretType::list,
                           Secret_List{{Credential{QStringLiteral("a"), QStringLiteral("1")},
                                        Credential{QStringLiteral("b"), QStringLiteral("2")}},
                                       {}});
         }},
        {"file",
         [] {
             // The stored checksum and size cannot be worked out from the record's file name, so
             // an untouched file has to be carried over from the stored secret.
             return stored(SecretType::file,
                           Secret_File{QStringLiteral("scan.pdf"),
                                       QStringLiteral("application/pdf"), QByteArray(32, '\x07'),
                                       4096, std::nullopt, someUserData()});
         }},
        {"pem",
         [] {
             // The stored count of 2 does not match this text, which has a single header and no
             // body. It survives only if unchanged text is not counted again.
             return stored(SecretType::pem,
                           Secret_Pem{QStringLiteral("-----BEGIN CERTIFICATE-----"), 2, {}});
         }},
        {"totp of 8 digits every 60 seconds",
         [] {
             // 8 digits and 60 seconds differ from the 6 and 30 that newSecret uses, so an edit
             // falling back to those values would be caught.
             return stored(SecretType::totp,
                           Secret_Totp{8,
                                       60,
                                       QStringLiteral("Issuer"),
                                       QStringLiteral("ada"),
                                       QStringLiteral("otpauth://totp/Issuer:ada?secret="
                                                      "JBFHX9CSUMMI2IFV&digits=8&period=60"),
                                       QStringLiteral("JBFHX9CSUMMI2IFV"),
                                       {}});
         }},
        {"card with every field",
         [] {
             // All optional cells are filled, and the expiry is in the same form as a newly
             // written date. The editedSecrets slot clears cells of this entry.
             return stored(SecretType::card, Secret_Card{QStringLiteral("4111111111111111"),
                                                         QStringLiteral("2027-09-01T00:00:00.000Z"),
                                                         QStringLiteral("123"),
                                                         QStringLiteral("ADA L"),
                                                         QStringLiteral("9999"),
                                                         {}});
         }},
        {"card without optional fields",
         [] {
             // asSubmitted turns the missing name and PIN into empty texts; the edit must turn
             // them back into absent values to equal the stored secret.
             return stored(SecretType::card, Secret_Card{QStringLiteral("4111"),
                                                         std::nullopt,
                                                         QStringLiteral("1"),
                                                         std::nullopt,
                                                         std::nullopt,
                                                         {}});
         }},
        {"bank with every field",
         [] {
             return stored(SecretType::bank, Secret_Bank{QStringLiteral("12345678"),
                                                         QStringLiteral("021000021"),
                                                         QStringLiteral("DE89370400440532013000"),
                                                         QStringLiteral("DEUTDEFF"),
                                                         QStringLiteral("DEUTDEFF500"),
                                                         {}});
         }},
        {"bank without optional fields",
         [] {
             // The same rule for a bank: IBAN, SWIFT and BIC are submitted as empty texts and must
             // be saved as absent.
             return stored(SecretType::bank, Secret_Bank{QStringLiteral("1"),
                                                         QStringLiteral("2"),
                                                         std::nullopt,
                                                         std::nullopt,
                                                         std::nullopt,
                                                         {}});
         }},
    };
}

} // namespace

// Works on plain values and needs neither a window nor an account. The central path is stored
// secret, then getFormRecord, then asSubmitted in place of the form, then editedSecret and
// getSecretMeta, and storedSecrets supplies the cases. The slots after roundTrip cover where a
// save is not a plain copy: defaults on create, cleared cells, dates, recounted PEM text and
// refused files. The last ones test the digit filter and the types that have no form.
class SecretFormRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The table holds only an index into storedSecrets, in the same order, and the entry's name
    // becomes the row name.
    void roundTrip_data() {
        QTest::addColumn<int>("row");
        int row = 0;
        for (const auto &[name, maker] : storedSecrets())
            QTest::newRow(name) << row++;
    }
    void roundTrip() {
        QFETCH(int, row);
        // Made once and kept, because a second call would give a secret with a different id.
        const SecretData data = storedSecrets()[size_t(row)].second();
        const Summary folder = folderNamed(QStringLiteral("Documents"));
        // Serves twice below: as the source of the submitted record and as the initial one against
        // which an edit is compared.
        const SecretFormRecord record = getFormRecord(folder, data);
        QCOMPARE(record.type(), data.meta.kind);
        QCOMPARE(record.folder(), folder);
        QCOMPARE(record.name(), data.meta.label);
        QCOMPARE(record.tags(), data.meta.tags);
        QCOMPARE(record.flags(), data.meta.flags);
        QCOMPARE(record.userData(), data.secret.userData());

        const SecretFormRecord submitted = asSubmitted(record);
        // Equality of the whole secret is the point: whatever the record cannot hold or the form
        // leaves out must be filled in from data.
        QVERIFY(editedSecret(submitted, data, record) == data.secret);

        const MicroClock clock(fixedMicros);
        // Saving an unchanged record may renew the time and nothing else, so label, tags, flags
        // and favourite are expected exactly as stored.
        SecretMeta expected = data.meta;
        expected.lastUpdated = QStringLiteral("2025-03-01T08:15:30.123456Z");
        QVERIFY(getSecretMeta(submitted, data.meta, clock) == expected);
    }

    // Both spellings of a stored date, with and without milliseconds, must give the same calendar
    // day in the form and not slip to the day before or after.
    void storedDatesReadAsTheirDay() {
        const SecretData data = storedSecrets()[5].second();
        const SecretFormRecord record = getFormRecord(folderNamed(QStringLiteral("F")), data);
        const auto *identity = record.as<IdentityFormRecord>();
        QVERIFY(identity && identity->issueDate && identity->expiryDate);
        QCOMPARE(DateTimeField::dayOf(*identity->issueDate), QDate(2020, 5, 1));
        QCOMPARE(DateTimeField::dayOf(*identity->expiryDate), QDate(2030, 4, 30));
    }

    // What a new record is saved as, where it is not a plain copy.
    void newSecrets() {
        const Summary folder = folderNamed(QStringLiteral("F"));
        // A picked day is held as midnight UTC, so it is saved as "2031-02-03T00:00:00.000Z"
        // whatever the local time zone.
        const QDateTime day = DateTimeField::midnightUtc(QDate(2031, 2, 3));

        // The URL is left absent, so digits and step have nothing to be read from and take the
        // values for a new code.
        const Secret totp = newSecret(TotpFormRecord{folder,
                                                     QStringLiteral("n"),
                                                     QStringLiteral("ada"),
                                                     QStringLiteral("Issuer"),
                                                     QStringLiteral("JBFHX9CSUMMI2IFV"),
                                                     std::nullopt,
                                                     {},
                                                     0,
                                                     {}});
        QCOMPARE(totp.as<Secret_Totp>()->digits, 6u);
        QCOMPARE(totp.as<Secret_Totp>()->step, 30u);
        QCOMPARE(totp.as<Secret_Totp>()->secretBase32, QStringLiteral("JBFHX9CSUMMI2IFV"));

        // The text "pem" contains no PEM block, so the count is 0 and creating the secret does not
        // fail.
        QCOMPARE(newSecret(PemFormRecord{folder, QStringLiteral("n"), QStringLiteral("pem")})
                     .as<Secret_Pem>()
                     ->entries,
                 0u);
        // The record's "n" labels the secret in its metadata; it is not copied into the password
        // itself.
        QVERIFY(!newSecret(PasswordFormRecord{folder, QStringLiteral("n"), QStringLiteral("p")})
                     .as<Secret_Password>()
                     ->name);

        // On create the optional card and bank texts are passed exactly as held.
        const Secret card =
            newSecret(CardFormRecord{folder, QStringLiteral("n"), QStringLiteral("4111"), day,
                                     QStringLiteral("1"), QString(), QString()});
        // A present but empty text is expected, not an absent one. On an edit the same empty cell
        // is saved as absent, as editedSecrets shows.
        QCOMPARE(card.as<Secret_Card>()->name, std::optional<QString>(QString()));
        QCOMPARE(card.as<Secret_Card>()->expiry,
                 std::optional<QString>(QStringLiteral("2031-02-03T00:00:00.000Z")));
        const Secret bank =
            newSecret(BankFormRecord{folder, QStringLiteral("n"), QStringLiteral("r"),
                                     QStringLiteral("n"), QString(), QString(), QString()});
        QCOMPARE(bank.as<Secret_Bank>()->iban, std::optional<QString>(QString()));

        const Secret identity =
            newSecret(IdentityFormRecord{folder, QStringLiteral("n"), IdentityKind::passport,
                                         QStringLiteral("X"), std::nullopt, std::nullopt, day});
        // A date that was not picked stays absent and does not become an empty text, unlike the
        // card and bank cells above.
        QVERIFY(!identity.as<Secret_Identity>()->issueDate);
        QCOMPARE(identity.as<Secret_Identity>()->expiryDate,
                 std::optional<QString>(QStringLiteral("2031-02-03T00:00:00.000Z")));
    }

    // What an edit saves where it differs from a new record.
    void editedSecrets() {
        const Summary folder = folderNamed(QStringLiteral("F"));
        // Cleared optional card and bank cells are saved as absent.
        const SecretData card = storedSecrets()[11].second();
        // as() points into a temporary record, so the value is copied out before the statement
        // ends.
        auto cardRecord = *getFormRecord(folder, card).as<CardFormRecord>();
        // Taken before the cells are changed. A later copy would match the edited record, and the
        // edit would look like no change.
        const SecretFormRecord cardInitial = cardRecord;
        cardRecord.cardName = QString();
        cardRecord.atmPin = QString();
        const Secret savedCard = editedSecret(cardRecord, card, cardInitial);
        QVERIFY(!savedCard.as<Secret_Card>()->name);
        QVERIFY(!savedCard.as<Secret_Card>()->atmPin);
        // The expiry was not touched, so its stored text returns although other cells of the card
        // changed.
        QCOMPARE(savedCard.as<Secret_Card>()->expiry, card.secret.as<Secret_Card>()->expiry);

        const SecretData bank = storedSecrets()[13].second();
        auto bankRecord = *getFormRecord(folder, bank).as<BankFormRecord>();
        const SecretFormRecord bankInitial = bankRecord;
        bankRecord.iban = QString();
        const Secret savedBank = editedSecret(bankRecord, bank, bankInitial);
        // The cleared IBAN becomes absent while the SWIFT code beside it stays, so each cell is
        // judged on its own.
        QVERIFY(!savedBank.as<Secret_Bank>()->iban);
        QCOMPARE(savedBank.as<Secret_Bank>()->swift, bank.secret.as<Secret_Bank>()->swift);

        // A picked date is written anew; an unreadable one left alone is kept.
        const SecretData identity = storedSecrets()[6].second();
        auto identityRecord = *getFormRecord(folder, identity).as<IdentityFormRecord>();
        // An unreadable date cannot be shown, so the record has none; the edit must not take that
        // for a date the user cleared.
        QVERIFY(!identityRecord.issueDate);
        const SecretFormRecord identityInitial = identityRecord;
        // Only the expiry is picked, so one secret shows both outcomes: 2029-12-31 is written in
        // the full form, while "next spring" remains.
        identityRecord.expiryDate = DateTimeField::midnightUtc(QDate(2029, 12, 31));
        const Secret savedIdentity = editedSecret(identityRecord, identity, identityInitial);
        QCOMPARE(savedIdentity.as<Secret_Identity>()->issueDate,
                 std::optional<QString>(QStringLiteral("next spring")));
        QCOMPARE(savedIdentity.as<Secret_Identity>()->expiryDate,
                 std::optional<QString>(QStringLiteral("2029-12-31T00:00:00.000Z")));

        // A TOTP keeps its digits, step, URL and key; only the names change.
        const SecretData totp = storedSecrets()[10].second();
        auto totpRecord = asSubmitted(getFormRecord(folder, totp));
        auto changed = *totpRecord.as<TotpFormRecord>();
        changed.issuer = QStringLiteral("New issuer");
        // Even a submitted record without a key must not wipe the stored one, as a code without
        // its key would be lost for good.
        changed.secretKey.reset();
        const Secret savedTotp = editedSecret(changed, totp, getFormRecord(folder, totp));
        // Starts from the stored secret and alters only the issuer, so the comparison also covers
        // the URL, key, digits and step.
        Secret_Totp expected = *totp.secret.as<Secret_Totp>();
        expected.issuer = QStringLiteral("New issuer");
        QVERIFY(*savedTotp.as<Secret_Totp>() == expected);

        // A changed PEM text is counted anew by the core library.
        const SecretData pem = storedSecrets()[9].second();
        auto pemRecord = *getFormRecord(folder, pem).as<PemFormRecord>();
        const SecretFormRecord pemInitial = pemRecord;
        // Any difference from the initial text triggers a new count: the stored 2 gives way to 0,
        // as "other" holds no PEM block.
        pemRecord.text = QStringLiteral("other");
        QCOMPARE(editedSecret(pemRecord, pem, pemInitial).as<Secret_Pem>()->entries, 0u);
    }

    // A chosen file is typed by the core library: that road is in the form tests.
    void fileSecrets() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const Summary folder = folderNamed(QStringLiteral("F"));
        const SecretData data = storedSecrets()[8].second();
        auto record = *getFormRecord(folder, data).as<FileFormRecord>();
        // Until a file is chosen, the record's file is the stored name and not a path on disk.
        // Being equal to the initial record is what marks it as not chosen.
        QCOMPARE(record.file, QStringLiteral("scan.pdf"));
        const SecretFormRecord initial = record;

        // Only the custom fields and comment change when no file was chosen.
        record.userData = {};
        Secret_File kept = *data.secret.as<Secret_File>();
        kept.userData = {};
        QVERIFY(*editedSecret(record, data, initial).as<Secret_File>() == kept);

        // A folder is not a regular file: nothing to save, on create or edit.
        record.file = dir.path();
        QVERIFY_THROWS_EXCEPTION(NotRegularFile, newSecret(record));
        QVERIFY_THROWS_EXCEPTION(NotRegularFile, editedSecret(record, data, initial));
    }

    // The stored columns matter only to the edit rows; create rows fill them in to show that they
    // are ignored. On an edit, bit 1 of the flags comes from the record and the other bits from
    // the stored secret.
    void secretMeta_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<uint>("storedFlags");
        QTest::addColumn<bool>("storedFavorite");
        QTest::addColumn<uint>("recordFlags");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("lastUpdated");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<bool>("favorite");
        const qint64 whole = 1740816930000000; // 2025-03-01T08:15:30Z
        QTest::newRow("trimmed name") << "  x  " << whole << false << 0u << false << 0u << "x"
                                      << "2025-03-01T08:15:30.000Z" << 0u << false;
        // The fraction has six digits when there is something below the millisecond: .123456 here.
        QTest::newRow("microseconds") << "x" << fixedMicros << false << 0u << false << 0u << "x"
                                      << "2025-03-01T08:15:30.123456Z" << 0u << false;
        // 120000 microseconds are 120 whole milliseconds, so the fraction is cut to three digits
        // and keeps its final zero: .120.
        QTest::newRow("milliseconds only")
            << "x" << whole + 120000 << false << 0u << false << 0u << "x"
            << "2025-03-01T08:15:30.120Z" << 0u << false;
        // The stored favourite is set but must have no effect, because a create does not receive
        // the stored metadata.
        QTest::newRow("new is never a favourite")
            << "x" << whole << false << 0u << true << 1u << "x"
            << "2025-03-01T08:15:30.000Z" << 1u << false;
        QTest::newRow("edit keeps the favourite") << "x" << whole << true << 0u << true << 0u << "x"
                                                  << "2025-03-01T08:15:30.000Z" << 0u << true;
        // The stored 2 is kept and the record's 1 is added, which gives 3.
        QTest::newRow("stored 2 with verify") << "x" << whole << true << 2u << false << 1u << "x"
                                              << "2025-03-01T08:15:30.000Z" << 3u << false;
        // The reverse: the stored 3 loses bit 1, since the record has it unset, and the 2 remains.
        QTest::newRow("stored 3 without verify") << "x" << whole << true << 3u << false << 0u << "x"
                                                 << "2025-03-01T08:15:30.000Z" << 2u << false;
        // On create the stored 6 plays no part, so the result is the record's own 0.
        QTest::newRow("new without verify") << "x" << whole << false << 6u << false << 0u << "x"
                                            << "2025-03-01T08:15:30.000Z" << 0u << false;
    }
    // A single body serves create and edit, so the rows can differ in nothing but their data.
    void secretMeta() {
        QFETCH(QString, name);
        QFETCH(qint64, micros);
        QFETCH(bool, edit);
        QFETCH(uint, storedFlags);
        QFETCH(bool, storedFavorite);
        QFETCH(uint, recordFlags);
        QFETCH(QString, label);
        QFETCH(QString, lastUpdated);
        QFETCH(uint, flags);
        QFETCH(bool, favorite);
        const MicroClock clock(micros);
        // A note is used because its record needs little more than a name and a text; the metadata
        // rules under test do not involve the text.
        NoteFormRecord record{folderNamed(QStringLiteral("F")), name, QStringLiteral("t")};
        record.flags = recordFlags;
        record.tags = {QStringLiteral("t1")};
        SecretMeta storedMeta;
        storedMeta.kind = SecretType::note;
        storedMeta.flags = storedFlags;
        storedMeta.favorite = storedFavorite;
        // The second argument selects the overload: stored metadata means an edit, a bare type
        // means a create.
        const SecretMeta meta = edit ? getSecretMeta(record, storedMeta, clock)
                                     : getSecretMeta(record, SecretType::note, clock);
        QCOMPARE(meta.kind, SecretType::note);
        QCOMPARE(meta.label, label);
        QCOMPARE(meta.lastUpdated, lastUpdated);
        QCOMPARE(meta.flags, flags);
        QCOMPARE(meta.favorite, favorite);
        QCOMPARE(meta.tags, record.tags);
    }

    // The digit cells' filter: whatever reaches it, typed or pasted, leaves
    // only its digits, accepted, with the cursor after the same digits.
    void digitFilter_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("keptCursor");
        // 19 characters with three separators, and the cursor at the end: 16 digits lie before it,
        // so it ends at 16.
        QTest::newRow("pasted groups") << "4111 1111-1111 1111" << 19 << "4111111111111111" << 16;
        // The cursor stands after the letter; "12a" holds two digits, so it moves from 3 to 2, in
        // front of the 3.
        QTest::newRow("typed letter") << "12a3" << 3 << "123" << 2;
        // The text before the cursor is "12 - ", with two digits in it, so the cursor lands
        // between 12 and 34.
        QTest::newRow("paste in the middle") << "12 - 34" << 5 << "1234" << 2;
        QTest::newRow("nothing but blanks") << " \t-" << 2 << "" << 0;
        // The first two characters are Arabic-Indic digits, which Unicode counts as digits. Only 0
        // to 9 may stay, so a general digit test such as QChar::isDigit would be too wide here.
        QTest::newRow("other scripts' digits")
            << QString::fromUtf8("\u0661\u0662 7") << 4 << "7" << 1;
    }
    void digitFilter() {
        QFETCH(QString, input);
        QFETCH(int, cursor);
        QFETCH(QString, kept);
        QFETCH(int, keptCursor);
        const DigitFilter filter;
        // validate takes the text and the cursor by reference and rewrites both, so it must run
        // before the two comparisons below. The answer is Acceptable even when nothing is left, as
        // the empty row shows.
        QCOMPARE(filter.validate(input, cursor), QValidator::Acceptable);
        QCOMPARE(input, kept);
        QCOMPARE(cursor, keptCursor);
    }

    void typesWithoutAForm() {
        SecretData link = stored(SecretType::link, Secret_Link{QStringLiteral("https://x")});
        try {
            // A link is refused here with a message of its own, because links do exist as custom
            // fields; the key lookup below uses the general message with the type's name.
            getFormRecord(folderNamed(QStringLiteral("F")), link);
            QFAIL("a link has no form");
        } catch (const UnsupportedFormType &error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("Link secret type is only supported in custom fields"));
        }
        try {
            SecretFormKeys::getNewFormKey(SecretType::page);
            QFAIL("a page has no form");
        } catch (const UnsupportedFormType &error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("unsupported form type SecretType.page"));
        }
        // Every type with a form has keys of its own.
        std::set<const void *> keys;
        int types = 0;
        // Goes through the whole enum, so a type that later gains a form is included without a
        // change to the loop, and the count below then has to be raised.
        for (SecretType type : tvm::enumValues<SecretType>()) {
            if (!SecretFormKeys::hasForm(type))
                continue;
            ++types;
            // Addresses are collected, not values: if two types or two modes shared a key, the set
            // would come out smaller than four per type.
            keys.insert(&SecretFormKeys::getViewFormKey(type));
            keys.insert(&SecretFormKeys::getNewFormKey(type));
            keys.insert(&SecretFormKeys::getEditFormKey(type));
            keys.insert(&SecretFormKeys::getEditFormPrimaryKey(type));
        }
        QCOMPARE(types, 11);
        // 11 types with 4 keys each make 44 addresses, so no key is shared between types or
        // between modes.
        QCOMPARE(keys.size(), size_t(44));
    }
};

// No widget is created in these slots: DigitFilter is called directly through validate, and
// DateTimeField only through its static functions.
TVM_TEST_GUILESS_MAIN(SecretFormRecordsTest)

} // namespace tst_secret_form_records
#include "tst_secret_form_records.moc"
