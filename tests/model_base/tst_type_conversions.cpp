// Conversions and helpers over the core data types: secret-type ids, names
// and titles, folder flags, contact kinds and TYPE titles, postal addresses
// and sync results.
#include "l10n/AppLocalizations.h"
#include "l10n/lookupAppLocalizations.h"
#include "model/AddressPropertyExtension.h"
#include "model/DeliveryAddressExtension.h"
#include "model/DocumentExtension.h"
#include "model/IdentityKindConvert.h"
#include "model/KindExtension.h"
#include "model/SecretTypeAction.h"
#include "model/SecretTypeConvert.h"
#include "model/SummaryExt.h"
#include "model/SyncResultExtension.h"
#include "model/TextOrUriPropertyExtension.h"
#include "model/StringExtension.h"
#include "model/TypeParameterExtension.h"

#include <QSet>
#include <QTest>

#include <memory>
#include <stdexcept>

#include "TestEntries.h"

namespace tst_type_conversions {

namespace {

// Runs the action and gives back the text of the std::invalid_argument it throws, so one QCOMPARE
// checks both that it throws and what it says. When nothing is thrown, the placeholder text makes
// that comparison fail readably. An exception of another type is not caught here and leaves the
// helper.
template <typename F> QString thrownText(F &&action) {
    try {
        action();
    } catch (const std::invalid_argument &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<nothing thrown>");
}

// Keeps the given order, which the addressName checks in postalAddresses depend on.
Parameters typesOf(std::vector<TypeParameter> types) {
    Parameters parameters;
    parameters.types = std::move(types);
    return parameters;
}

} // namespace

// Qt Test runs the private slots as test functions, apart from initTestCase and the slots ending
// in _data. Since the Q_OBJECT class is defined in a .cpp, moc's output has to be included at the
// end, after the class.
class TypeConversionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the first test function, so the tests can dereference
    // _english without checking it.
    void initTestCase() { _english = lookupAppLocalizations(QStringLiteral("en")); }

    // Fills the table for secretTypes, which Qt Test then runs once for each row.
    void secretTypes_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("groupTitle");
        // A row's position is the numeric value of its SecretType, so a row put in the middle
        // shifts the index, and with it the expected id, of those after it. The columns are name,
        // title and group title; signer and age are expected to have empty titles.
        const char *rows[][3] = {
            {"login", "Login", "Logins"},
            {"note", "Note", "Notes"},
            {"list", "List", "Lists"},
            {"file", "File", "Files"},
            {"pem", "Certificate", "Certificates"},
            {"page", "Page", "Pages"},
            {"identity", "Identity", "Identities"},
            {"signer", "", ""},
            {"contact", "Contact", "Contacts"},
            {"totp", "Authenticator", "Authenticator"},
            {"card", "Card", "Cards"},
            {"bank", "Bank account", "Banking"},
            {"link", "Link", "Links"},
            {"password", "Password", "Passwords"},
            {"age", "", ""},
        };
        // The bound has to match the number of rows above: a larger one reads past the array, a
        // smaller one leaves types untested.
        for (int i = 0; i < 15; ++i)
            QTest::newRow(rows[i][0])
                << i << QString::fromLatin1(rows[i][0]) << QString::fromLatin1(rows[i][1])
                << QString::fromLatin1(rows[i][2]);
    }

    void secretTypes() {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, groupTitle);
        // The index becomes the type by a plain cast, so the test also pins the order of the
        // enumeration.
        const auto type = static_cast<SecretType>(index);
        // Ids start at one while the enumeration starts at zero: login is value 0 with id 1, and
        // age is value 14 with id 15.
        QCOMPARE(SecretTypeConvert::toSecretTypeId(type), index + 1);
        QCOMPARE(fromSecretTypeId(index + 1), type);
        QCOMPARE(SecretTypeConvert::toSecretTypeName(type), name);
        QCOMPARE(fromSecretTypeName(name), type);
        // The lookup that may fail has to agree with the throwing one for known names, so the type
        // is wrapped in an optional to compare the two.
        QCOMPARE(maybeFromSecretTypeName(name), std::optional(type));
        const SecretTypeAction action{type, true};
        QCOMPARE(action.title(*_english), title);
        QCOMPARE(action.groupTitle(*_english), groupTitle);
    }

    // Ids 0 and 16 lie just outside the range 1 to 15 that secretTypes covers, so they catch an
    // off-by-one error at either end.
    void unknownSecretTypes() {
        QCOMPARE(thrownText([] { fromSecretTypeId(0); }),
                 QStringLiteral("unknown secret type id \"0\", requires type conversion"));
        QCOMPARE(thrownText([] { fromSecretTypeId(16); }),
                 QStringLiteral("unknown secret type id \"16\", requires type conversion"));
        // Names are case-sensitive, and the enumeration's own name is not one.
        QCOMPARE(thrownText([] { fromSecretTypeName(QStringLiteral("Login")); }),
                 QStringLiteral("unknown secret type name \"Login\", requires type conversion"));
        // Here an unknown name gives an empty optional, where fromSecretTypeName throws.
        QVERIFY(!maybeFromSecretTypeName(QStringLiteral("account")).has_value());
    }

    // Equality looks at the type and not at the flag. The hashes have to agree as well, because
    // QSet looks only among entries with a matching hash and would otherwise keep both actions.
    void actionsOfOneTypeAreOneEntry() {
        const SecretTypeAction shortcut{SecretType::note, true};
        const SecretTypeAction plain{SecretType::note, false};
        QVERIFY(shortcut == plain);
        QCOMPARE(qHash(shortcut), qHash(plain));
        QCOMPARE((QSet<SecretTypeAction>{shortcut, plain}).size(), 1);
        QVERIFY(!(shortcut == SecretTypeAction{SecretType::file, true}));
    }

    // The letters of a set must be written in the order D, A, T, C, N, because folderFlags appends
    // them that way and compares plain strings.
    void folderFlags_data() {
        QTest::addColumn<quint64>("flags");
        QTest::addColumn<QString>(
            "set"); // D default, A archive, T authenticator, C contacts, N no-sync
        QTest::newRow("none") << quint64(0) << "";
        QTest::newRow("default") << quint64(1) << "D";
        // 4 | 8 is 12, which must turn on exactly A and T; a predicate that compared the whole
        // value instead of testing its bit would miss both.
        QTest::newRow("archive and authenticator") << quint64(4 | 8) << "AT";
        QTest::newRow("contacts, no sync") << quint64(16 | 128) << "CN";
        // None of these bits may trigger a predicate. The 1 is widened to quint64 before the
        // shift, since shifting an int by 63 is undefined.
        QTest::newRow("untested bits only")
            << quint64(2 | 32 | 64 | 256 | (quint64(1) << 63)) << "";
        QTest::newRow("every bit") << ~quint64(0) << "DATCN";
    }

    void folderFlags() {
        QFETCH(quint64, flags);
        QFETCH(QString, set);
        Summary folder;
        folder.flags = flags;
        // Collecting the answers into one string checks the five predicates together, so a flag
        // that is wrongly on shows up as well as one that is missing.
        QString found;
        found += SummaryExt::isDefault(folder) ? "D" : "";
        found += SummaryExt::isArchive(folder) ? "A" : "";
        found += SummaryExt::isAuthenticator(folder) ? "T" : "";
        found += SummaryExt::isContact(folder) ? "C" : "";
        found += SummaryExt::isSyncDisabled(folder) ? "N" : "";
        QCOMPARE(found, set);
    }

    // Walks the enumerations instead of naming their values, so a value added to either one makes
    // the list longer and fails the comparison until its name is entered here. The order is that
    // of enumValues, ciphers first.
    void cipherAndKeyDerivationNames() {
        QStringList names;
        for (Cipher cipher : tvm::enumValues<Cipher>())
            names << SummaryExt::cipherName(cipher);
        for (KeyDerivation kdf : tvm::enumValues<KeyDerivation>())
            names << SummaryExt::kdfName(kdf);
        QCOMPARE(names, (QStringList{"X_CHACHA20_POLY1305", "AES_GCM_256", "X25519", "ARGON_2_ID",
                                     "BALLOON_HASH"}));
    }

    // Each name goes through fromContactTypeName and then title, so a fault in either step shows
    // up as a wrong title.
    void contactKinds() {
        QStringList titles;
        for (const char *name : {"individual", "org", "group", "location"})
            titles << KindExtension::title(fromContactTypeName(QString::fromLatin1(name)),
                                           *_english);
        QCOMPARE(titles, (QStringList{"Person", "Organization", "Group", "Location"}));
        // The lower-case "org" was accepted above, so this shows that contact names are
        // case-sensitive too. The message has no "requires type conversion" ending, unlike the one
        // for secret types.
        QCOMPARE(thrownText([] { fromContactTypeName(QStringLiteral("Org")); }),
                 QStringLiteral("unknown contact type name \"Org\""));
        QCOMPARE(IdentityKindConvert::title(IdentityKind::personalIdNumber, *_english),
                 QStringLiteral("PIN"));
        QCOMPARE(IdentityKindConvert::title(IdentityKind::medicalCard, *_english),
                 QStringLiteral("Medical card"));
    }

    void typeParameterTitles() {
        // The last two rows show that known extensions are matched without regard to case and have
        // their own spelling: "iphone" becomes "iPhone", which capitalising the first letter would
        // not give, and "CAR" becomes "Car".
        const std::pair<TypeParameter, QString> cases[] = {
            {TypeParameter_Home{}, "Home"},
            {TypeParameter_Telephone{TelephoneType::cell}, "Mobile"},
            {TypeParameter_Telephone{TelephoneType::textPhone}, "Text Phone"},
            {TypeParameter_Related{RelatedType::coWorker}, "CoWorker"},
            {TypeParameter_Related{RelatedType::friend_}, "Friend"},
            {TypeParameter_Extension_{QStringLiteral("iphone")}, "iPhone"},
            {TypeParameter_Extension_{QStringLiteral("CAR")}, "Car"},
        };
        for (const auto &[type, title] : cases)
            QCOMPARE(TypeParameterExtension::title(type, *_english), title);

        // The extensions a contact form offers are named in the language
        // shown, as a saved card writes them.
        const auto arabic = lookupAppLocalizations(QStringLiteral("ar"));
        // The expected titles are read from the Arabic localization itself, so a reworded
        // translation does not break the test.
        const std::pair<QString, QString> offered[] = {
            {QStringLiteral("home page"), arabic->homePage()},
            {QStringLiteral("fax"), arabic->vcardTelephoneTypeFax()},
            {QStringLiteral("pager"), arabic->vcardTelephoneTypePager()},
        };
        for (const auto &[name, title] : offered) {
            // Guards the next check: if the translation equalled the sentence-cased name, a title
            // that merely capitalised the name would pass unnoticed.
            QVERIFY(title != StringExtension::sentenceCase(name));
            QCOMPARE(TypeParameterExtension::title(TypeParameter_Extension_{name}, *arabic), title);
        }
    }

    void postalAddresses() {
        DeliveryAddress poBoxOnly;
        poBoxOnly.poBox = QStringLiteral("PO 12");
        // A PO box alone is enough to make an address count as filled.
        QVERIFY(!DeliveryAddressExtension::isEmpty(poBoxOnly));
        // A part that is present but holds an empty string does not make the address count as
        // filled.
        QVERIFY(DeliveryAddressExtension::isEmpty(DeliveryAddress{.locality = QString()}));

        // Parts set in the second argument replace those of the first, and parts left unset are
        // kept, so the PO box survives. The postal code is set to an empty string, which makes it
        // present but empty and gives the blank line in the text below.
        const DeliveryAddress moved = DeliveryAddressExtension::copyWith(
            poBoxOnly, {.streetAddress = QStringLiteral("1 Main St"), .postalCode = QString()});
        QCOMPARE(moved.poBox, std::optional<QString>(QStringLiteral("PO 12")));
        QCOMPARE(moved.streetAddress, std::optional<QString>(QStringLiteral("1 Main St")));
        // The PO box is not part of the text; a present empty part is an empty line.
        QCOMPARE(DeliveryAddressExtension::addressString(moved), QStringLiteral("1 Main St\n\n"));

        AddressProperty address;
        QCOMPARE(AddressPropertyExtension::addressName(address), std::nullopt);
        QVERIFY(AddressPropertyExtension::isEmpty(address));
        // The order of the types decides: an extension in first place names the address, while the
        // list below, with home first and an extension second, gives no name.
        address.parameters =
            typesOf({TypeParameter_Extension_{QStringLiteral("Cabin")}, TypeParameter_Home{}});
        QCOMPARE(AddressPropertyExtension::addressName(address),
                 std::optional<QString>(QStringLiteral("Cabin")));
        address.parameters =
            typesOf({TypeParameter_Home{}, TypeParameter_Extension_{QStringLiteral("x")}});
        QCOMPARE(AddressPropertyExtension::addressName(address), std::nullopt);
        // A list that was assigned but is empty and parameters left at their defaults must both
        // give no first type.
        QVERIFY(!findFirstTypeParameter(typesOf({})).has_value());
        QVERIFY(!findFirstTypeParameter(Parameters{}).has_value());
    }

    void textOrUriPropertiesReadAlike() {
        // These parameters go only to the URI property, so the checks below can tell parameters
        // that are passed through from parameters that are absent.
        Parameters parameters = typesOf({TypeParameter_Work{}});
        const TextOrUriProperty text =
            TextOrUriProperty_Text{TextProperty{.value = QStringLiteral("a")}};
        const TextOrUriProperty uri = TextOrUriProperty_Uri{
            UriProperty{.value = QStringLiteral("https://x.example"), .parameters = parameters}};
        QCOMPARE(TextOrUriPropertyExtension::value(text), QStringLiteral("a"));
        QCOMPARE(TextOrUriPropertyExtension::value(uri), QStringLiteral("https://x.example"));
        QVERIFY(TextOrUriPropertyExtension::parameters(uri) == std::optional(parameters));
        QVERIFY(!TextOrUriPropertyExtension::parameters(text).has_value());
        QVERIFY(TextOrUriPropertyExtension::isEmpty(TextOrUriProperty_Uri{}));
    }

    void syncErrorsAndMemberUrns() {
        // The result grows step by step: no remotes is no error, one successful remote is still no
        // error, and one failed remote beside it is enough to report an error.
        SyncResult result;
        QVERIFY(!SyncResultExtension::hasError(result));
        result.remotes.push_back(RemoteResult{.result = RemoteResultValue_Ok{}});
        QVERIFY(!SyncResultExtension::hasError(result));
        // The failure is added after the success, so hasError cannot pass by looking at the first
        // remote only.
        result.remotes.push_back(
            RemoteResult{.result = RemoteResultValue_Err{QStringLiteral("offline")}});
        QVERIFY(SyncResultExtension::hasError(result));

        Document document;
        document.secretId =
            QUuid::fromString(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"));
        // The URN carries the id without the braces that QUuid::toString adds by default.
        QCOMPARE(DocumentExtension::toMemberUrn(document),
                 QStringLiteral("urn:tvm:member:3f2504e0-4f89-11d3-9a0c-0305e82c3301"));
    }

private:
    // Set in initTestCase and only read after that.
    std::unique_ptr<AppLocalizations> _english;
};

TVM_TEST_GUILESS_MAIN(TypeConversionsTest)

} // namespace tst_type_conversions
#include "tst_type_conversions.moc"
