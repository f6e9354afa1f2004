// The wire form of records, unions, enumerations and collections: golden
// bytes, round trips of every large type, and malformed replies that must fail
// cleanly.
#include "ffi/api/types/AccountData.h"
#include "ffi/api/types/ArchiveFilter.h"
#include "ffi/api/types/ContactImportProgress.h"
#include "ffi/api/types/Document.h"
#include "ffi/api/types/DocumentCount.h"
#include "ffi/api/types/DocumentView.h"
#include "ffi/api/types/FileProgressEvent.h"
#include "ffi/api/types/GeneratedPassword.h"
#include "ffi/api/types/PasswordGenerator.h"
#include "ffi/api/types/QueryFilter.h"
#include "ffi/api/types/Secret.h"
#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/vcard/Vcard.h"
#include "ffi/codec/ValueCodec.h"

#include "WireBytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace test_value_codec {

using namespace wirebytes;

namespace {

// The two UUIDs hold the same sixteen byte values in opposite order, and no byte repeats within
// either, so a swapped or shifted byte shows up in the golden comparisons.
const QUuid kFolder(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
const QUuid kSecret(QStringLiteral("{ffeeddcc-bbaa-9988-7766-554433221100}"));

// Encodes, decodes and compares three ways: by trait equality, by hash, and by encoding the
// decoded value again. The last check catches a field that the equality would overlook but that
// still changes the bytes. A failure prints the text form of the input.
template <typename T> void expectRoundTrip(const T &value) {
    const QByteArray bytes = encode(value);
    const T back = decode<T>(bytes);
    EXPECT_TRUE(tvm::Traits<T>::equal(back, value)) << tvm::textForm(value).toStdString();
    EXPECT_EQ(tvm::Traits<T>::hash(back), tvm::Traits<T>::hash(value));
    EXPECT_EQ(encode(back), bytes);
}

// Fills the positional fields kind, flags (1), label, lastUpdated, tags and favorite. The second
// tag has three characters but five UTF-8 bytes, so a length counted in characters would break the
// round trip.
SecretMeta metaOf(SecretType kind, const QString &label) {
    return {kind, 1, label, QStringLiteral("2026-03-01T09:30:00.250Z"), {"work", "ünï"}, true};
}

// Custom fields of two shapes: a row with an id holding a file secret, and a row without an id
// holding a note. The file carries user data of its own, so one value already exercises the
// recursion from secret to user data to secret.
UserData fullUserData() {
    const Secret attachment(Secret_File{.name = "scan.pdf",
                                        .mime = "application/pdf",
                                        .checksum = QByteArray(32, char(0xAB)),
                                        .size = 1234,
                                        .userData = {.extraText = "x"}});
    return UserData{.fields = {SecretRow{.id = "row-1",
                                         .meta = metaOf(SecretType::file, "Scan"),
                                         .secret = attachment},
                               SecretRow{.meta = metaOf(SecretType::note, "Hint"),
                                         .secret = Secret(Secret_Note{.text = "multi\nline"})}},
                    .comment = "comment",
                    .extraText = "carried"};
}

// One value of every variant, each with all optional fields present.
std::vector<Secret> everySecret() {
    // The same user data goes into each of the twelve variants. The initialisers are mostly
    // positional, so reordering the fields of a variant silently moves values between fields of
    // like type. A new variant needs an entry here and also shifts the first unknown tag, which
    // the malformed table expects to be 12.
    const UserData data = fullUserData();
    return {
        Secret_Account{"me@example.org", "p4ss", "https://example.org", data},
        Secret_Note{"note", data},
        Secret_Contact{Vcard{}, data},
        Secret_Identity{IdentityKind::medicalCard, "N-1", "Oslo", "2020-01-01T00:00:00.000Z",
                        "2030-01-01T00:00:00.000Z", data},
        Secret_File{"a.bin", "application/octet-stream", QByteArray(32, '\0'), 0, "/tmp/a.bin",
                    data},
        Secret_Pem{"-----BEGIN CERTIFICATE-----", 2, data},
        Secret_List{{{"user", "me"}, {"pin", "0000"}}, data},
        Secret_Totp{8, 60, "Issuer", "me", "otpauth://totp/x", "JBFHX9CSUMMI2IFV", data},
        Secret_Card{"4111111111111111", "2030-01-01T00:00:00.000Z", "123", "Me", "9999", data},
        Secret_Bank{"123", "456", "DE89370400440532013000", "SWIFT", "BIC", data},
        Secret_Link{"https://example.org", "label", "title", data},
        Secret_Password{"hunter2", "name", data},
    };
}

// Builds a result with three remotes: one that succeeded with a merge outcome, one that succeeded
// without one, and one that failed with a message. That covers both alternatives of the result
// value and both states of the optional outcome.
SyncResult fullSyncResult() {
    TrackedChanges tracked{
        .identity = {TrackedFolderChange_Created{kSecret}},
        .account = {TrackedAccountChange_FolderCreated{kFolder},
                    TrackedAccountChange_FolderUpdated{kFolder},
                    TrackedAccountChange_FolderDeleted{kFolder}},
        .device = {TrackedDeviceChange_Trusted{"laptop"}, TrackedDeviceChange_Revoked{"phone"}},
        .files = {TrackedFileChange_Created{{kFolder, kSecret}, "a"},
                  TrackedFileChange_Moved{"b", {kFolder, kSecret}, {kSecret, kFolder}},
                  TrackedFileChange_Deleted{{kFolder, kSecret}, "c"}},
    };
    tracked.folders.insert(
        kFolder, {TrackedFolderChange_Updated{kSecret}, TrackedFolderChange_Deleted{kSecret}});
    // A key with an empty change list must survive as an entry of its own and not be dropped as if
    // it were absent.
    tracked.folders.insert(kSecret, {});
    return SyncResult{{
        RemoteResult{{"Home", "https://sync.example.org"},
                     RemoteResultValue_Ok{MergeOutcome{3, tracked}}},
        RemoteResult{{"Bare", "file:///tmp/sync"}, RemoteResultValue_Ok{}},
        RemoteResult{{"Down", "https://down.example.org"}, RemoteResultValue_Err{"offline"}},
    }};
}

} // namespace

// Pins the exact bytes, which a round trip cannot do: an encoder and decoder that share the same
// mistake would still agree with each other.
TEST(ValueCodec, GoldenBytes) {
    const Summary folder{65535, kFolder, "Main", Cipher::aesGcm256, KeyDerivation::balloonHash, 20};
    // Fields follow one another in declaration order without names or padding: a two-byte header,
    // the id, the name, two four-byte enumeration indexes and eight bytes of flags, little-endian,
    // so 20 becomes 20 followed by seven zeros.
    EXPECT_EQ(encode(folder), bytesOf({0xFF, 0xFF}) + uuid(kFolder) + text("Main") + le32(1) +
                                  le32(1) + bytesOf({20, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(decode<Summary>(encode(folder)), folder);

    EXPECT_EQ(encode(std::optional<QString>()), bytesOf({0}));
    // An empty string that is present differs from an absent one: a presence byte of 1 and then a
    // zero length, against the single 0 above. A null QString inside the optional still counts as
    // present.
    EXPECT_EQ(encode(std::optional<QString>(QString())), bytesOf({1, 0, 0, 0, 0}));
    // Four bytes of count plus three doubles of eight bytes make 28.
    EXPECT_EQ(encode(std::vector<double>{1.0, -2.5, 0.0}).size(), 28);
    EXPECT_EQ(encode(std::vector<double>{1.0, -2.5, 0.0}).left(4), le32(3));
    EXPECT_EQ(encode(std::vector<int64_t>{-1}), le32(1) + QByteArray(8, char(0xFF)));
    EXPECT_EQ(encode(int8_t(-128)), bytesOf({0x80}));
    // 128-bit numbers travel as decimal text, not as sixteen binary bytes. The value here is 2^64
    // - 1, the largest that fits the low half.
    EXPECT_EQ(encode(UInt128(~uint64_t(0))), text("18446744073709551615"));
    EXPECT_EQ(decode<UInt128>(text("18446744073709551615")), UInt128(~uint64_t(0)));
    EXPECT_EQ(encode(std::optional<PlatformSize>()), bytesOf({0}));
    // A pair is just its two members in a row, with no count or tag in front.
    EXPECT_EQ(encode(std::pair<QString, bool>("a", true)), text("a") + bytesOf({1}));

    // The type travels by its index (card is 10) where the count names it by id (11).
    EXPECT_EQ(encode(DocumentView(DocumentView_TypeId{SecretType::card})), le32(2) + le32(10));
    // Index 14 is the highest accepted one; the malformed table expects 15 to be refused.
    EXPECT_EQ(decode<SecretType>(le32(14)), SecretType::age);
    // The id takes one byte and the count eight, so the whole is nine bytes.
    EXPECT_EQ(encode(KindCount{11, 2}), bytesOf({11, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(encode(DocumentView(DocumentView_Favorites{})), le32(3));
    EXPECT_EQ(encode(DocumentView(DocumentView_All{})), le32(0) + bytesOf({0}));
    // Read from the left: tag 0 for the view, 1 for the optional list being present, a count of
    // one, then index 8 for contact.
    EXPECT_EQ(encode(DocumentView(DocumentView_All{{{SecretType::contact}}})),
              le32(0) + bytesOf({1}) + le32(1) + le32(8));
    EXPECT_EQ(encode(PasswordGenerator{1, 16, GeneratorType::lettersNumbers}),
              bytesOf({1, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0}) + le32(0));
    // Tag 1 and the text are followed by the empty user data: a field count of zero, then two zero
    // bytes for the absent comment and extraText.
    EXPECT_EQ(encode(Secret(Secret_Note{"hi", {}})),
              le32(1) + text("hi") + le32(0) + bytesOf({0, 0}));
    // After tag 3, the 0 marks the first optional id as absent and the 1 marks secretId as
    // present. The closing zero is the count of an empty list of remote results.
    EXPECT_EQ(encode(FileProgressEvent(FileProgressEvent_Done{.secretId = kSecret})),
              le32(3) + bytesOf({0, 1}) + uuid(kSecret) + le32(0));
}

// Repeated keys and items in a reply are merged, not refused. Here "k" arrives with 1 and later
// with 3: it keeps its first position but takes the last value, so the map has two entries, k=3
// and j=2.
TEST(ValueCodec, SetsAndMapsFromRepeatingReplies) {
    const auto map = decode<tvm::OrderedMap<QString, int32_t>>(
        le32(3) + text("k") + le32(1) + text("j") + le32(2) + text("k") + le32(3));
    ASSERT_EQ(map.size(), 2);
    EXPECT_EQ(map.entries()[0].first, "k");
    EXPECT_EQ(map.entries()[0].second, 3);
    EXPECT_EQ(map.entries()[1].first, "j");
    EXPECT_EQ(map.entries()[1].second, 2);

    const auto set =
        decode<tvm::OrderedSet<QUuid>>(le32(3) + uuid(kSecret) + uuid(kFolder) + uuid(kSecret));
    // The second kSecret is dropped and the first keeps its place, so the order is that of first
    // arrival, not sorted order.
    EXPECT_EQ(set.items(), (std::vector<QUuid>{kSecret, kFolder}));

    // Deliberately unsorted: the byte comparison after re-encoding would fail if the set sorted
    // its items.
    expectRoundTrip(tvm::OrderedSet<QString>{"b", "a"});
    expectRoundTrip(tvm::OrderedMap<QUuid, std::vector<QString>>{{kFolder, {"x"}}, {kSecret, {}}});
}

// Two values decoded apart from the same bytes are equal and hash alike.
TEST(ValueCodec, DecodedTwiceIsEqual) {
    const QByteArray bytes = encode(
        Document{kFolder, kSecret, metaOf(SecretType::contact, "Ann"), ExtraFields{Kind::org}});
    EXPECT_EQ(decode<Document>(bytes), decode<Document>(bytes));
    EXPECT_EQ(qHash(decode<Document>(bytes)), qHash(decode<Document>(bytes)));
}

class EverySecret : public testing::TestWithParam<Secret> {};

TEST_P(EverySecret, RoundTrips) {
    expectRoundTrip(GetParam());
    // The meta says note whichever variant it sits beside, so this also covers a kind that
    // disagrees with the secret.
    expectRoundTrip(SecretData{kSecret, metaOf(SecretType::note, "x"), GetParam()});
}

INSTANTIATE_TEST_SUITE_P(Variants, EverySecret, testing::ValuesIn(everySecret()),
                         [](const testing::TestParamInfo<Secret> &info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores. The tag gives that while the list holds one value per
                             // variant, for example tag1 for the note; a second note would clash.
                             return "tag" + std::to_string(info.param.tag());
                         });

TEST(ValueCodec, LargeTypesRoundTrip) {
    expectRoundTrip(FileProgressEvent(FileProgressEvent_Done{kFolder, kSecret, fullSyncResult()}));
    expectRoundTrip(FileProgressEvent(FileProgressEvent_Delete{"gone.txt"}));
    expectRoundTrip(DocumentCount{{{kFolder, 3}}, {{11, 2}, {15, 1}}, {{"work", 4}}, 9});
    expectRoundTrip(QueryFilter{{"a", "b"}, {kFolder, kSecret}, {SecretType::age}});
    expectRoundTrip(ArchiveFilter{kFolder, true});
    expectRoundTrip(AccountData{{"0xabc", "Ann"}, "pk", "device"});
    expectRoundTrip(GeneratedPassword{"correct horse", 4});
    expectRoundTrip(ContactImportProgress(ContactImportProgress_Item{"Ann", 3}));
    // One document has its extra field set and the other has empty extra fields, so the second
    // element also shows that the first was consumed to its exact end.
    expectRoundTrip(std::vector<Document>{
        {kFolder, kSecret, metaOf(SecretType::contact, "Ann"), {Kind::location}},
        {kSecret, kFolder, metaOf(SecretType::card, "Visa"), {}}});
    for (const DocumentView &view : std::vector<DocumentView>{
             DocumentView_All{{{SecretType::contact}}}, DocumentView_Vault{kFolder},
             DocumentView_TypeId{SecretType::age}, DocumentView_Favorites{},
             DocumentView_Tags{{"a", "b"}}, DocumentView_Contact{{{Kind::individual}}},
             DocumentView_Documents{kFolder, {kSecret}}})
        expectRoundTrip(view);
}

namespace {

// One row of the table: the bytes to feed, the read to attempt and the error kind expected. The
// label goes into failure messages, since the rows share a single test.
struct Malformed {
    const char *what;
    QByteArray bytes;
    // Erases the type being decoded, so that reads of different types fit in one table.
    std::function<void(WireReader &)> read;
    WireError::Kind kind;
};

// The decoded value is dropped because a row only cares whether the read throws, and with which
// kind.
template <typename T> std::function<void(WireReader &)> reads() {
    return [](WireReader &reader) { tvm::wire::read<T>(reader); };
}

// A note whose one custom field is a note, nested `depth` times.
QByteArray nestedNotes(int depth) {
    // Starts from the innermost note, which has no fields, and wraps outwards, so a depth of 0
    // yields one plain note and a depth of 2 yields three. Each wrap adds a field count of one, an
    // absent id, the meta, the inner note, and absent comment and extraText.
    QByteArray bytes = le32(1) + text("n") + le32(0) + bytesOf({0, 0});
    // The smallest complete meta: type index 1, zero flags, empty label and timestamp, no tags,
    // not a favorite.
    const QByteArray meta = le32(1) + le32(0) + text("") + text("") + le32(0) + bytesOf({0});
    for (int i = 0; i < depth; ++i)
        bytes = le32(1) + text("n") + le32(1) + bytesOf({0}) + meta + bytes + bytesOf({0, 0});
    return bytes;
}

} // namespace

TEST(ValueCodec, MalformedRepliesFailCleanly) {
    using K = WireError::Kind;
    // Values sit just past a limit where there is one: tag 12 with twelve variants, enumeration
    // index 15, UUIDs of 15 and 17 bytes, and 2^128, one more than 128 bits can hold. The huge
    // counts must end as Truncated because the bytes run out; two packed doubles need 16 bytes but
    // get 12. C0 AF is an overlong slash, and ED A0 80 encodes the surrogate U+D800.
    const std::vector<Malformed> rows = {
        {"tag one past the last", le32(12) + text("x"), reads<Secret>(), K::UnknownTag},
        {"negative tag", le32(-1), reads<FileProgressEvent>(), K::UnknownTag},
        {"enumeration index too high", le32(15), reads<SecretType>(), K::EnumRange},
        {"negative enumeration index", le32(-1), reads<Cipher>(), K::EnumRange},
        {"cipher inside a folder",
         bytesOf({0, 0}) + uuid(kFolder) + text("f") + le32(3) + le32(0) + QByteArray(8, 0),
         reads<Summary>(), K::EnumRange},
        {"key derivation 2", le32(2), reads<KeyDerivation>(), K::EnumRange},
        {"UUID of 15 bytes", le32(15) + QByteArray(15, 1), reads<QUuid>(), K::InvalidUuid},
        {"UUID of 17 bytes", le32(17) + QByteArray(17, 1), reads<QUuid>(), K::InvalidUuid},
        {"u128 with a letter", text("12a"), reads<UInt128>(), K::InvalidNumber},
        {"u128 of 2^128", text("340282366920938463463374607431768211456"), reads<UInt128>(),
         K::InvalidNumber},
        {"u128 empty", text(""), reads<UInt128>(), K::InvalidNumber},
        {"overlong UTF-8", text("\xC0\xAF"), reads<QString>(), K::InvalidUtf8},
        {"surrogate in a label", le32(0) + le32(0) + text("\xED\xA0\x80"), reads<SecretMeta>(),
         K::InvalidUtf8},
        {"negative list count", le32(-1), reads<std::vector<QString>>(), K::NegativeCount},
        {"list count beyond the reply", le32(0x7FFFFFFF) + le32(0), reads<std::vector<Document>>(),
         K::Truncated},
        {"map count beyond the reply", le32(1000) + text("k") + le32(1),
         reads<tvm::OrderedMap<QString, int32_t>>(), K::Truncated},
        {"packed floats cut short", le32(2) + QByteArray(12, 0), reads<std::vector<double>>(),
         K::Truncated},
        {"custom fields nested without end", nestedNotes(WireReader::kMaxNesting), reads<Secret>(),
         K::TooDeep},
    };
    for (const Malformed &row : rows) {
        WireReader reader(row.bytes);
        try {
            row.read(reader);
            // Reached only when the read did not throw. The failure is not fatal, so the remaining
            // rows still run.
            ADD_FAILURE() << row.what << ": decoded";
        } catch (const WireError &error) {
            EXPECT_EQ(error.kind(), row.kind) << row.what;
            // An unknown tag must come with an empty message; the messages of the other kinds are
            // left unchecked.
            if (row.kind == K::UnknownTag) {
                EXPECT_STREQ(error.what(), "") << row.what;
            }
        }
    }
    // Custom fields nest as deep as real secrets do.
    EXPECT_NO_THROW(decode<Secret>(nestedNotes(WireReader::kMaxNesting / 3)));
}

// Every prefix of a valid reply fails with a WireError, never reads beyond
// the bytes it has.
TEST(ValueCodec, EveryTruncationFails) {
    // Two values back to back, so cuts fall in either one. A cut inside the first makes the first
    // read throw; a cut at the boundary or later lets it succeed and the second read must throw.
    const QByteArray bytes =
        encode(FileProgressEvent(FileProgressEvent_Done{kFolder, kSecret, fullSyncResult()})) +
        encode(everySecret()[0]);
    // Starts at the empty reply and stops one byte short of the full length, which would decode.
    for (qsizetype size = 0; size < bytes.size(); ++size) {
        // The shortened array is a copy, so the bytes after its end are not the rest of the valid
        // reply.
        const QByteArray prefix = bytes.left(size);
        WireReader reader(prefix);
        EXPECT_THROW(
            {
                tvm::wire::read<FileProgressEvent>(reader);
                tvm::wire::read<Secret>(reader);
            },
            WireError)
            << size;
    }
}

namespace {

// The JSON form that exports write: derived from the same description as the
// wire form, so every field appears under its name.
TEST(ValueJson, RecordsUnionsEnumerationsBytesAndIds) {
    const Summary folder{.header = 3,
                         .id = kFolder,
                         .name = QStringLiteral("Work"),
                         .cipher = Cipher::aesGcm256,
                         .kdf = KeyDerivation::argon2Id,
                         .flags = 0x8000000000000001u};
    // If the form were not an object, toObject would give an empty one, and the checks below would
    // fail instead of crashing.
    const QJsonObject summary = tvm::jsonForm(folder).toObject();
    EXPECT_EQ(summary.value("id").toString(), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(summary.value("name").toString(), "Work");
    // JSON names an enumeration value, where the wire form sends its index.
    EXPECT_EQ(summary.value("cipher").toString(), "aesGcm256");
    EXPECT_EQ(summary.value("header").toInteger(), 3);
    // The flags are 2^63 + 1, above what a signed 64-bit JSON integer can hold, while the small
    // header stays a number.
    EXPECT_EQ(summary.value("flags").toString(), "9223372036854775809") << "beyond 2^63: text";
    // The exact count catches a field that is added to or lost from the form without a check
    // above.
    EXPECT_EQ(summary.size(), 6);

    const Secret secret = Secret_File{
        .name = QStringLiteral("a.bin"),
        .mime = QStringLiteral("application/octet-stream"),
        .checksum = QByteArray("\x00\xff\x10", 3),
        .size = 3,
        .path = std::nullopt,
        .userData = UserData{
            .fields = {SecretRow{
                .id = QStringLiteral("r1"),
                .meta = SecretMeta{.kind = SecretType::note,
                                   .flags = 0,
                                   .label = QStringLiteral("PIN"),
                                   .lastUpdated = {},
                                   .tags = {QStringLiteral("x")},
                                   .favorite = true},
                .secret = Secret(Secret_Note{.text = QStringLiteral("1234"), .userData = {}})}},
            .comment = QStringLiteral("c"),
            .extraText = std::nullopt}};
    const QJsonObject file = tvm::jsonForm(secret).toObject();
    // The union's alternative appears as "kind" beside the alternative's own fields, not as a
    // wrapper around them.
    EXPECT_EQ(file.value("kind").toString(), "file");
    // Bytes are written as Base64: 00 FF 10 splits into the six-bit groups 0, 15, 60 and 16, which
    // are A, P, 8 and Q.
    EXPECT_EQ(file.value("checksum").toString(), "AP8Q");
    EXPECT_EQ(file.value("size").toInteger(), 3);
    // An absent optional is written as an explicit null. A missing key would yield an undefined
    // value, for which isNull is false, so this also proves that the key exists.
    EXPECT_TRUE(file.value("path").isNull());
    const QJsonObject userData = file.value("userData").toObject();
    EXPECT_EQ(userData.value("comment").toString(), "c");
    const QJsonObject row = userData.value("fields").toArray().at(0).toObject();
    // This "kind" is the enumeration field of the meta, while the one checked in the row's secret
    // is the name of the union alternative; they agree here because the input sets both to note.
    EXPECT_EQ(row.value("meta").toObject().value("kind").toString(), "note");
    EXPECT_EQ(row.value("meta").toObject().value("tags").toArray(), QJsonArray({"x"}));
    EXPECT_EQ(row.value("secret").toObject().value("kind").toString(), "note");
    EXPECT_EQ(row.value("secret").toObject().value("text").toString(), "1234");
}

} // namespace

} // namespace test_value_codec
