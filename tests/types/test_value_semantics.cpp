// Value semantics of the core data types: enumerations, text forms,
// equality with its hash, and secrets' custom fields.
#include "ffi/api/types/Cipher.h"
#include "ffi/api/types/ContactImportProgress.h"
#include "ffi/api/types/DocumentView.h"
#include "ffi/api/types/FileProgressEvent.h"
#include "ffi/api/types/GeneratorType.h"
#include "ffi/api/types/IdentityKind.h"
#include "ffi/api/types/KeyDerivation.h"
#include "ffi/api/types/QueryFilter.h"
#include "ffi/api/types/RemoteResultValue.h"
#include "ffi/api/types/Secret.h"
#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/TrackedFileChange.h"
#include "ffi/api/vcard/Kind.h"
#include "ffi/api/vcard/Vcard.h"

#include "ffi/codec/ValueDescription.h"

#include <gtest/gtest.h>

#include <QSet>

// Names that are C++ keywords.
TVM_ENUM(Spelling, plain, float_)
struct Keyworded_Variant {
    // The trailing underscore makes a keyword usable as an identifier and is dropped from the text
    // form, so a value of 3 prints as "friend: 3".
    int32_t friend_ = 0;
};
TVM_VARIANT_VALUE(Keyworded_Variant);
TVM_VARIANT(Keyworded_Variant, friend_)

namespace test_value_semantics {

namespace {

// A fixed id lets the expected texts below be written out literally. They show it without the
// braces that QUuid::toString() adds by default.
const QUuid kFolder(QStringLiteral("{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}"));

// Texts are collected in the order enumValues yields them, so comparing the list with a literal
// one pins the position of a value as well as its spelling.
template <tvm::Enumeration E> QStringList textsOf() {
    QStringList texts;
    for (E value : tvm::enumValues<E>())
        texts << textOf(value);
    return texts;
}

// Besides the round trip, this probes the two nearest indexes out of range, -1 and the count
// itself. Both must give a result that tests false, not a value outside the enumeration.
template <tvm::Enumeration E> void expectIndexRoundTrip() {
    for (E value : tvm::enumValues<E>())
        EXPECT_EQ(tvm::enumFromIndex<E>(tvm::enumIndex(value)), value);
    EXPECT_FALSE(tvm::enumFromIndex<E>(-1));
    EXPECT_FALSE(tvm::enumFromIndex<E>(tvm::enumCount<E>()));
}

// Both operators are checked because either could be wrong alone. Equal values must also hash
// alike, or a QSet could keep two of them, and this has to hold for a non-zero seed too, since
// Qt's hash containers pass their own.
template <typename T> void expectEqualValues(const T &a, const T &b) {
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(qHash(a, 7), qHash(b, 7));
}

// Builds user data with one custom field, a note holding "1234". Two calls with the same comment
// give equal values built apart from each other, while different comments give values that differ
// in nothing else.
UserData userDataWith(const QString &comment) {
    SecretMeta meta{.kind = SecretType::note, .label = QStringLiteral("PIN hint")};
    SecretRow row{.meta = meta, .secret = Secret(Secret_Note{.text = QStringLiteral("1234")})};
    return UserData{.fields = {row}, .comment = comment};
}

} // namespace

// These lists are order-sensitive: moving an enumerator changes its index and fails here even if
// every spelling stays the same.
TEST(Enumerations, TextFormsInIndexOrder) {
    EXPECT_EQ(textsOf<SecretType>(),
              QStringList({"SecretType.account", "SecretType.note", "SecretType.list",
                           "SecretType.file", "SecretType.pem", "SecretType.page",
                           "SecretType.identity", "SecretType.signer", "SecretType.contact",
                           "SecretType.totp", "SecretType.card", "SecretType.bank",
                           "SecretType.link", "SecretType.password", "SecretType.age"}));
    EXPECT_EQ(textsOf<IdentityKind>(),
              QStringList({"IdentityKind.personalIdNumber", "IdentityKind.idCard",
                           "IdentityKind.passport", "IdentityKind.driverLicense",
                           "IdentityKind.socialSecurity", "IdentityKind.taxNumber",
                           "IdentityKind.medicalCard"}));
    EXPECT_EQ(textsOf<GeneratorType>(),
              QStringList({"GeneratorType.lettersNumbers", "GeneratorType.numbers",
                           "GeneratorType.random", "GeneratorType.diceware"}));
    EXPECT_EQ(textsOf<Cipher>(),
              QStringList({"Cipher.xChaCha20Poly1305", "Cipher.aesGcm256", "Cipher.x25519"}));
    EXPECT_EQ(textsOf<KeyDerivation>(),
              QStringList({"KeyDerivation.argon2Id", "KeyDerivation.balloonHash"}));
    EXPECT_EQ(textsOf<Kind>(),
              QStringList({"Kind.individual", "Kind.group", "Kind.org", "Kind.location"}));
    EXPECT_EQ(tvm::enumName(IdentityKind::passport), "passport");
    EXPECT_EQ(textsOf<Spelling>(), QStringList({"Spelling.plain", "Spelling.float"}));
    // The type name is split at its underscore and the second part starts in lower case, so
    // Keyworded_Variant prints as "Keyworded.variant".
    EXPECT_EQ(textOf(Keyworded_Variant{3}), "Keyworded.variant(friend: 3)");

    expectIndexRoundTrip<SecretType>();
    expectIndexRoundTrip<IdentityKind>();
    expectIndexRoundTrip<GeneratorType>();
    expectIndexRoundTrip<Cipher>();
    expectIndexRoundTrip<KeyDerivation>();
    expectIndexRoundTrip<Kind>();
}

// The numeric id of a secret type is its index plus one; the Secret union's
// tags follow another order.
TEST(Enumerations, SecretTypeIdsAndUnionTags) {
    const std::vector<std::pair<int, SecretType>> ids = {
        {1, SecretType::account},  {2, SecretType::note},      {3, SecretType::list},
        {4, SecretType::file},     {5, SecretType::pem},       {6, SecretType::page},
        {7, SecretType::identity}, {8, SecretType::signer},    {9, SecretType::contact},
        {10, SecretType::totp},    {11, SecretType::card},     {12, SecretType::bank},
        {13, SecretType::link},    {14, SecretType::password}, {15, SecretType::age}};
    // A new enumerator fails here until it gets a row in the table, so no type can be left without
    // a checked id.
    ASSERT_EQ(ids.size(), size_t(tvm::enumCount<SecretType>()));
    for (const auto &[id, type] : ids) {
        // For example, account has index 0 and id 1, and age has index 14 and id 15. Converting an
        // id back therefore needs the subtraction on the next line.
        EXPECT_EQ(tvm::enumIndex(type) + 1, id);
        EXPECT_EQ(tvm::enumFromIndex<SecretType>(id - 1), type);
    }

    // A tag must not be used as a SecretType index: contact has tag 2 here but index 8, and index
    // 2 would give SecretType::list.
    EXPECT_EQ(Secret(Secret_Contact{}).tag(), 2);
    EXPECT_EQ(Secret(Secret_List{}).tag(), 6);
    EXPECT_EQ(Secret(Secret_Password{}).tag(), 11);
    EXPECT_EQ(tvm::enumIndex(SecretType::contact), 8);
}

TEST(Unions, TextForms) {
    // Strings and ids print without quotes, an unset optional prints as null, and an empty string
    // leaves nothing after its colon. Nested data classes print only as "Instance of" with their
    // name. Bytes print as unsigned numbers, so 0xff becomes 255; the explicit length of 2 is what
    // keeps the leading zero byte in that checksum.
    const std::vector<std::pair<QString, QString>> rows = {
        {textOf(DocumentView(DocumentView_Favorites{})), "DocumentView.favorites()"},
        {textOf(DocumentView(DocumentView_Vault{kFolder})),
         "DocumentView.vault(field0: 0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0)"},
        {textOf(DocumentView(DocumentView_TypeId{SecretType::page})),
         "DocumentView.typeId(field0: SecretType.page)"},
        {textOf(DocumentView(DocumentView_All{})), "DocumentView.all(ignoredTypes: null)"},
        {textOf(DocumentView(DocumentView_All{{{SecretType::contact, SecretType::note}}})),
         "DocumentView.all(ignoredTypes: [SecretType.contact, SecretType.note])"},
        {textOf(DocumentView(DocumentView_Tags{{"a", "b"}})), "DocumentView.tags(field0: [a, b])"},
        {textOf(FileProgressEvent(FileProgressEvent_Write{"report.pdf"})),
         "FileProgressEvent.write(name: report.pdf)"},
        {textOf(FileProgressEvent(FileProgressEvent_Done{.folderId = kFolder})),
         "FileProgressEvent.done(folderId: 0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0, secretId: null, "
         "syncResult: Instance of 'SyncResult')"},
        {textOf(ContactImportProgress(ContactImportProgress_Ready{4})),
         "ContactImportProgress.ready(total: 4)"},
        {textOf(ContactImportProgress(ContactImportProgress_Item{"Ann", 3})),
         "ContactImportProgress.item(label: Ann, index: 3)"},
        {textOf(RemoteResultValue(RemoteResultValue_Err{"offline"})),
         "RemoteResultValue.err(field0: offline)"},
        {textOf(TrackedFileChange(TrackedFileChange_Moved{"a.png", {}, {}})),
         "TrackedFileChange.moved(name: a.png, from: Instance of 'SecretPath', dest: Instance of "
         "'SecretPath')"},
        {textOf(Secret(Secret_File{.name = "k", .checksum = QByteArray("\x00\xff", 2), .size = 2})),
         "Secret.file(name: k, mime: , checksum: [0, 255], size: 2, path: null, userData: Instance "
         "of 'UserData')"},
        {textOf(Secret(Secret_Contact{})),
         "Secret.contact(vcard: Instance of 'Vcard', userData: Instance of 'UserData')"},
        // A variant prints the same as the union holding it.
        {textOf(Secret_Note{.text = "hi"}),
         "Secret.note(text: hi, userData: Instance of 'UserData')"},
    };
    for (const auto &[actual, expected] : rows)
        EXPECT_EQ(actual, expected);
}

// Collections compare by content everywhere, so values decoded or built
// apart from each other compare equal and hash alike when they hold the same.
TEST(Equality, ByContentWithAgreeingHash) {
    const SecretMeta meta{SecretType::account, 1,   "Bank", "2026-03-01T09:30:00.250Z",
                          {"money", "work"},   true};
    // Replacing the tags of the copy gives it a list built separately, so equality has to come
    // from the content and not from storage shared with the original.
    SecretMeta twin = meta;
    twin.tags = {QStringLiteral("money"), QStringLiteral("work")};
    expectEqualValues(meta, twin);

    expectEqualValues(QueryFilter{{"a"}, {kFolder}, {SecretType::card}},
                      QueryFilter{{"a"}, {kFolder}, {SecretType::card}});
    expectEqualValues(DocumentView(DocumentView_Tags{{"x", "y"}}),
                      DocumentView(DocumentView_Tags{{"x", "y"}}));
    // The equality has to reach through the user data, its row and the secret inside that row, as
    // each side builds all of them anew.
    expectEqualValues(Secret(Secret_Note{"n", userDataWith("c")}),
                      Secret(Secret_Note{"n", userDataWith("c")}));
    expectEqualValues(Secret(Secret_Contact{}), Secret(Secret_Contact{}));
    expectEqualValues(DocumentView(DocumentView_Favorites{}),
                      DocumentView(DocumentView_Favorites{}));

    const Summary folder{65535, kFolder, "Main", Cipher::aesGcm256, KeyDerivation::argon2Id, 20};
    expectEqualValues(folder, folder);
    // The set relies on both qHash and equality to recognise the second folder as a duplicate,
    // leaving one element.
    QSet<Summary> folders{folder, folder};
    EXPECT_EQ(folders.size(), 1);
}

TEST(Equality, EveryFieldCounts) {
    const Summary folder{65535, kFolder, "Main", Cipher::aesGcm256, KeyDerivation::argon2Id, 20};
    // Each changed copy differs from the original in a single field, so an inequality can only
    // come from that field being compared.
    Summary otherHeader = folder;
    otherHeader.header = 0;
    EXPECT_NE(folder, otherHeader);
    Summary renamed = folder;
    renamed.name = QStringLiteral("Other");
    EXPECT_NE(folder, renamed);

    // The order of the tags counts: "x", "y" differs from "y", "x".
    EXPECT_NE(DocumentView(DocumentView_Tags{{"x", "y"}}),
              DocumentView(DocumentView_Tags{{"y", "x"}}));
    EXPECT_NE(FileProgressEvent(FileProgressEvent_Write{"a"}),
              FileProgressEvent(FileProgressEvent_Move{"a"}));
    // Variants with equal fields are still different variants.
    EXPECT_NE(TrackedFileChange(TrackedFileChange_Created{{}, "f"}),
              TrackedFileChange(TrackedFileChange_Deleted{{}, "f"}));
    // An unset list and a set but empty one are distinct values, so code that builds or decodes
    // this variant must not turn one into the other.
    EXPECT_NE(DocumentView(DocumentView_All{}),
              DocumentView(DocumentView_All{std::vector<SecretType>{}}));
    // The only difference is the comment inside the user data, one level below the secret's own
    // fields. The second check compares filled user data with default user data.
    EXPECT_NE(Secret(Secret_Note{"n", userDataWith("c")}),
              Secret(Secret_Note{"n", userDataWith("d")}));
    EXPECT_NE(Secret(Secret_Note{"n", userDataWith("c")}), Secret(Secret_Note{"n", UserData{}}));
}

// A custom field is a secret inside a secret: rows nest to any depth and
// copies are independent values.
TEST(Secrets, CustomFieldsNestAsValues) {
    // The value is built from the inside out: an account holds a password in a custom field, and
    // that password holds a note in its own.
    const Secret inner(Secret_Password{.password = "pw", .userData = userDataWith("inner")});
    SecretRow row{.id = "r1", .meta = {.kind = SecretType::password}, .secret = inner};
    const Secret outer(Secret_Account{.account = "me", .userData = UserData{.fields = {row}}});

    const SecretRow &stored = outer.userData().fields.at(0);
    EXPECT_EQ(*stored.secret, inner);
    // Follows the nesting to its end: account, password, then the note whose text "1234" was set
    // by userDataWith.
    EXPECT_EQ(stored.secret->userData().fields.at(0).secret->as<Secret_Note>()->text, "1234");

    Secret copy = outer;
    // Changing a nested field takes three steps: copy the user data out, edit that copy, and
    // assign the secret that withUserData returns. The call leaves its own object as it was, so
    // dropping the result would lose the edit.
    UserData changed = copy.userData();
    changed.fields.at(0).secret = Secret(Secret_Password{.password = "rotated"});
    copy = copy.withUserData(changed);
    EXPECT_NE(copy, outer);
    // The original must still hold "pw" after the copy was rotated. This would fail if the two
    // secrets shared one mutable nested secret.
    EXPECT_EQ(outer.userData().fields.at(0).secret->as<Secret_Password>()->password, "pw");
    EXPECT_EQ(copy.as<Secret_Account>()->account, "me");
}

TEST(Secrets, WithUserDataKeepsTheVariantAndItsFields) {
    // There is one entry for each variant of the union, and all leave their user data at its
    // default. The replacement below is therefore a real change for each of them.
    const std::vector<Secret> secrets = {
        Secret_Account{"me", "pw", "https://x", {}},
        Secret_Note{"n", {}},
        Secret_Contact{},
        Secret_Identity{IdentityKind::passport, "P1", "Oslo", {}, {}, {}},
        Secret_File{"a.txt", "text/plain", QByteArray(32, '\0'), 0, "/tmp/a.txt", {}},
        Secret_Pem{"-----BEGIN-----", 0, {}},
        Secret_List{{{"user", "me"}}, {}},
        Secret_Totp{6, 30, "Issuer", "me", {}, "JBSWY3DP", {}},
        Secret_Card{"4111", {}, "123", "Me", "0000", {}},
        Secret_Bank{"1", "2", "DE00", {}, "BIC", {}},
        Secret_Link{"https://x", {}, {}, {}},
        Secret_Password{"pw", {}, {}},
    };
    // The count comes from the variant type itself, so adding an alternative to the union fails
    // here until an entry for it is added.
    ASSERT_EQ(secrets.size(), std::variant_size_v<Secret::variant>);
    const UserData replacement = userDataWith("new");
    for (const Secret &secret : secrets) {
        const Secret copy = secret.withUserData(replacement);
        EXPECT_EQ(copy.tag(), secret.tag());
        EXPECT_EQ(copy.userData(), replacement);
        // Putting the original user data back must restore an equal secret. A field dropped or
        // altered while copying would show up here, and the printed text tells which variant
        // failed.
        EXPECT_EQ(copy.withUserData(secret.userData()), secret) << textOf(secret).toStdString();
        // The source must keep its default user data, which shows that the replacement went into
        // the returned copy only.
        EXPECT_EQ(secret.userData(), UserData{});
    }
}

TEST(Unions, MatchingByVariant) {
    const FileProgressEvent event = FileProgressEvent_Done{.secretId = kFolder};
    // The exact overload for the done variant wins over the generic lambda, which is still needed
    // because std::visit must be able to handle every alternative. Both lambdas return a QString,
    // as std::visit requires one common result type.
    const QString seen = std::visit(tvm::Overloaded{[](const FileProgressEvent_Done &done) {
                                                        // The id can be dereferenced without a check only
                                                        // because the event above sets it; elsewhere in
                                                        // these tests a done event prints it as null.
                                                        return done.secretId->toString();
                                                    },
                                                    [](const auto &) { return QString(); }},
                                    event);
    EXPECT_EQ(seen, kFolder.toString());
    EXPECT_TRUE(event.is<FileProgressEvent_Done>());
    // Asking for a variant that is not held gives a null pointer instead of throwing, so callers
    // can test the result before using it.
    EXPECT_EQ(event.as<FileProgressEvent_Write>(), nullptr);
}

} // namespace test_value_semantics
