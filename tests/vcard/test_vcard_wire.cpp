// The wire form of the contact card: golden bytes in the card's field order,
// a card with every field and every variant round-tripped, union tags and
// enumeration indices, and malformed cards that must fail cleanly.
#include "ffi/api/types/Secret.h"
#include "ffi/api/vcard/Vcard.h"
#include "ffi/codec/ValueCodec.h"

#include "WireBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

namespace test_vcard_wire {

using namespace wirebytes;

namespace {

// Copies the number's bytes as they lie in memory, so the result is little-endian on a
// little-endian host. There le64(31) is the byte 1F followed by seven zeros.
QByteArray le64(uint64_t v) {
    QByteArray out(8, '\0');
    std::memcpy(out.data(), &v, 8);
    return out;
}
// Every optional on the wire starts with one flag byte. Absent is the lone byte 0 with nothing
// after it.
const QByteArray kAbsent = bytesOf({0});
// The flag byte 1 is followed directly by the value.
const QByteArray kPresent = bytesOf({1});
// A list starts with its element count in four bytes, so an empty list takes four zero bytes where
// an absent optional takes one.
const QByteArray kEmptyList = le32(0);
// A list of one element: the count, then the element's own bytes with no size in front of them.
QByteArray one(const QByteArray &element) {
    return le32(1) + element;
}
// A property with only its value: group and parameters absent.
QByteArray bare(const QByteArray &value) {
    // The order is group, value, parameters. A field that a property type adds of its own, such as
    // the delimiter of a text list, comes after these and has to be appended by the caller.
    return kAbsent + value + kAbsent;
}

// Encodes, decodes and encodes again. The last comparison of bytes catches a change that equality
// of the values would miss, and the hash check ties qHash to operator== for values that were built
// apart.
template <typename T> void expectRoundTrip(const T &value) {
    const QByteArray bytes = encode(value);
    const T back = decode<T>(bytes);
    EXPECT_TRUE(back == value);
    EXPECT_EQ(qHash(back), qHash(value));
    EXPECT_EQ(encode(back), bytes);
}

// Sets all thirteen optional parameters. The lists hold their edge cases too: a Pid with and
// without its second number, each of the five TypeParameter variants, and an extension whose value
// list is empty. The time zone is the offset variant here; fullCard uses the text variant in an
// address.
Parameters fullParameters() {
    return Parameters{
        .language = "en",
        .valueType = ValueType::float_,
        .pref = 100,
        .altId = "1",
        .pid = std::vector<Pid>{{1, 2}, {3, std::nullopt}},
        .types = std::vector<TypeParameter>{TypeParameter_Home{}, TypeParameter_Work{},
                                            TypeParameter_Telephone{TelephoneType::textPhone},
                                            TypeParameter_Related{RelatedType::coWorker},
                                            TypeParameter_Extension_{"fax"}},
        .mediaType = "image/png",
        .calscale = "gregorian",
        .sortAs = std::vector<QString>{"Example", "Ann"},
        .geo = "geo:59.9,10.7",
        .timezone = TimeZoneParameter_UtcOffset{-3, -30, 0},
        .label = "1 Main St\nOslo",
        .extensions = std::vector<Extension>{{"X-A", {"1", "2"}}, {"X-EMPTY", {}}},
    };
}

// Takes ten bytes on the wire: three single bytes for 23, 59 and 58, four for 999999, and three
// for the offset. The offset's parts are signed bytes, so -5 becomes FB and -30 becomes E2.
TimeOffset lateEvening() {
    return {{23, 59, 58, 999999}, {-5, -30, 0}};
}

// Every field present, every union variant somewhere, parameters of every kind.
Vcard fullCard() {
    const QString memberUrn = "urn:tvm:member:ffeeddcc-bbaa-9988-7766-554433221100";
    // Designated initialisers must follow declaration order, so a field moved in Vcard has to move
    // here as well. The values include empty list entries, a line break, multi-byte text and the
    // largest int64. The extensions hold one entry for each of the twelve AnyProperty variants and
    // a last one with no value; X-LANG has parameters that are present but empty, while its
    // neighbours have none. Each call builds a new card, so two calls give equal cards that were
    // built separately.
    return Vcard{
        .source = {{.group = "g",
                    .value = "https://ann.example/ann.vcf",
                    .parameters = fullParameters()}},
        .kind = KindProperty{.value = Kind::org, .parameters = Parameters{.pref = 1}},
        .xml = {{.value = "<note/>"}},
        .formattedName = {{.value = "Ann Example"}},
        .name = TextListProperty{.value = {"Example", "Ann", "", "Dr.", ""},
                                 .delimiter = TextListDelimiter::semiColon},
        .nickname = {{.value = "Annie"}, {.group = "item1", .value = "A"}},
        .photo = {TextOrUriProperty_Uri{{.value = "data:image/png;base64,AA=="}},
                  TextOrUriProperty_Text{{.value = "photo"}}},
        .bday =
            DateTimeOrTextProperty_DateTime{
                {.value =
                     {
                         DateAndOrTime_DateTime{"1990-04-01T00:00:00.000Z"},
                         DateAndOrTime_Date{{1990, "4", 1}},
                         DateAndOrTime_Time{lateEvening()},
                     }}},
        .anniversary = DateTimeOrTextProperty_Text{{.value = "circa 2000"}},
        .gender = GenderProperty{.value = {Sex::other, "non-binary"}},
        .url = {{.value = "https://ann.example",
                 .parameters =
                     Parameters{.types = std::vector<TypeParameter>{TypeParameter_Extension_{
                                    "home page"}}}}},
        .address = {{.group = "home",
                     .value = {"PO 1", "Flat 2", "1 Main St", "Oslo", "Oslo", "0150", "Norway"},
                     .parameters =
                         Parameters{.types =
                                        std::vector<TypeParameter>{TypeParameter_Extension_{"Home"},
                                                                   TypeParameter_Home{}},
                                    .geo = "geo:59.9,10.7",
                                    .timezone = TimeZoneParameter_Text{"Europe/Oslo"},
                                    .label = "1 Main St"}},
                    {.value = DeliveryAddress{.locality = "Bergen"}}},
        .tel = {TextOrUriProperty_Text{
                    {.value = "+47 12 34 56 78",
                     .parameters =
                         Parameters{.types = std::vector<TypeParameter>{TypeParameter_Telephone{
                                        TelephoneType::cell}}}}},
                TextOrUriProperty_Uri{{.value = "tel:+47-2"}}},
        .email = {{.value = "ann@example.org",
                   .parameters =
                       Parameters{.types = std::vector<TypeParameter>{TypeParameter_Work{}}}}},
        .impp = {{.value = "xmpp:ann@example.org"}},
        .lang = {{.value = "nb", .parameters = Parameters{.pref = 1}}},
        .title = {{.value = "Engineer"}},
        .role = {{.value = "Lead"}},
        .logo = {{.value = "https://ann.example/logo.png"}},
        .org = {{.value = {"Example Corp", "R&D"}, .delimiter = TextListDelimiter::semiColon}},
        .member = {{.value = memberUrn}, {.value = "mailto:bob@example.org"}},
        .related = {TextOrUriProperty_Uri{
            {.value = "urn:uuid:00112233-4455-6677-8899-aabbccddeeff",
             .parameters = Parameters{.types = std::vector<TypeParameter>{TypeParameter_Related{
                                          RelatedType::friend_}}}}}},
        .timezone = {TimeZoneProperty_Text{{.value = "Europe/Oslo"}},
                     TimeZoneProperty_Uri{{.value = "https://tz.example/oslo"}},
                     TimeZoneProperty_UtcOffset{
                         {.group = "tz",
                          .value = {1, 0, 0},
                          .parameters = Parameters{.valueType = ValueType::utcOffset}}}},
        .geo = {{.value = "geo:59.9,10.7"}},
        .categories = {{.value = {"friends", "work"}}},
        .note = {{.value = "multi\nline ünïcode ✓"}},
        .prodId = TextProperty{.value = "-//Example//EN"},
        .rev = DateTimeProperty{.value = "20260301T093000Z"},
        .sound = {{.value = "https://ann.example/name.ogg"}},
        .uid = TextOrUriProperty_Uri{{.value = "urn:uuid:ffeeddcc-bbaa-9988-7766-554433221100"}},
        .clientPidMap = {{.value = {1, "urn:uuid:00112233-4455-6677-8899-aabbccddeeff"}}},
        .key = {TextOrUriProperty_Text{{.value = "-----BEGIN PGP PUBLIC KEY BLOCK-----"}}},
        .fburl = {{.value = "https://ann.example/fb"}},
        .calAdrUri = {{.value = "mailto:cal@ann.example"}},
        .calUri = {{.value = "https://ann.example/cal"}},
        .extensions =
            {
                {.name = "X-TEXT", .value = AnyProperty_Text{"t"}},
                {.name = "X-INT",
                 .value = AnyProperty_Integer{{-1, std::numeric_limits<int64_t>::max()}}},
                {.name = "X-FLOAT", .value = AnyProperty_Float{{1.5, -2.25}}},
                {.name = "X-BOOL", .value = AnyProperty_Boolean{true}},
                {.name = "X-DATE", .value = AnyProperty_Date{{{2024, "03", 9}}}},
                {.name = "X-DT", .value = AnyProperty_DateTime{{"20240309T120000"}}},
                {.name = "X-TIME", .value = AnyProperty_Time{{lateEvening()}}},
                {.name = "X-DOT",
                 .value =
                     AnyProperty_DateAndOrTime{{DateAndOrTime_Date{{2024, "03", 9}},
                                                DateAndOrTime_DateTime{"2024-03-09T12:00:00Z"}}}},
                {.name = "X-TS", .value = AnyProperty_Timestamp{{}}},
                {.name = "X-URI", .group = "g", .value = AnyProperty_Uri{"https://x.example"}},
                {.name = "X-OFFSET", .value = AnyProperty_UtcOffset{{-12, 0, 0}}},
                {.name = "X-LANG", .value = AnyProperty_Language{"fr"}, .parameters = Parameters{}},
                {.name = "X-NONE"},
            },
    };
}

} // namespace

// One marker per field, so that any two fields in the wrong order show.
TEST(VcardWire, CardFieldsTravelInOrder) {
    // Group and parameters stay absent, so the wire form of the result is bare(text(value)).
    const auto uri = [](const char *value) { return UriProperty{.value = value}; };
    const auto textProperty = [](const char *value) { return TextProperty{.value = value}; };
    // The marker is the field's position, from 1 for source to 36 for the extensions. Two fields
    // cannot take a number as text: the kind shows as its index 3, and the time zone, which is
    // field 23, as the offset -5, -30, 0. A round trip alone would not notice two fields of the
    // same type swapped in both encoder and decoder; these fixed bytes do.
    const Vcard card{
        .source = {uri("1")},
        .kind = KindProperty{.value = Kind::location},
        .xml = {textProperty("3")},
        .formattedName = {textProperty("4")},
        .name = TextListProperty{.value = {"5a", "5b"}, .delimiter = TextListDelimiter::semiColon},
        .nickname = {textProperty("6")},
        .photo = {TextOrUriProperty_Uri{uri("7")}},
        .bday = DateTimeOrTextProperty_DateTime{{.value = {DateAndOrTime_DateTime{"8"}}}},
        .anniversary = DateTimeOrTextProperty_Text{textProperty("9")},
        .gender = GenderProperty{.value = {Sex::notApplicable, "10"}},
        .url = {uri("11")},
        .address = {{.value = {.poBox = "12", .countryName = "12c"}}},
        .tel = {TextOrUriProperty_Text{textProperty("13")}},
        .email = {textProperty("14")},
        .impp = {uri("15")},
        .lang = {{.value = "16"}},
        .title = {textProperty("17")},
        .role = {textProperty("18")},
        .logo = {uri("19")},
        .org = {{.value = {"20"}, .delimiter = TextListDelimiter::semiColon}},
        .member = {uri("21")},
        .related = {TextOrUriProperty_Uri{uri("22")}},
        .timezone = {TimeZoneProperty_UtcOffset{{.value = {-5, -30, 0}}}},
        .geo = {uri("24")},
        .categories = {{.value = {"25"}}},
        .note = {textProperty("26")},
        .prodId = textProperty("27"),
        .rev = DateTimeProperty{.value = "28"},
        .sound = {uri("29")},
        .uid = TextOrUriProperty_Text{textProperty("30")},
        .clientPidMap = {{.value = {31, "31"}}},
        .key = {TextOrUriProperty_Uri{uri("32")}},
        .fburl = {uri("33")},
        .calAdrUri = {uri("34")},
        .calUri = {uri("35")},
        .extensions = {{.name = "X-36", .value = AnyProperty_Integer{{36}}}, {.name = "X-NONE"}},
    };
    // A list field is wrapped in one(), an optional field starts with kPresent, and a union puts
    // its tag before the property. So photo is count 1, tag 1 for uri, then the bare text. The
    // delimiter follows the parameters: 1 is semiColon in name and org, and 0 is the default in
    // categories. An address has seven optional parts, here poBox, five zero flags and
    // countryName. An extension starts with its name and only then has the flags for group, value
    // and parameters.
    const QByteArray expected =
        one(bare(text("1")))                                           // source
        + kPresent + bare(le32(3))                                     // kind
        + one(bare(text("3"))) + one(bare(text("4")))                  // xml, fn
        + kPresent + bare(le32(2) + text("5a") + text("5b")) + le32(1) // name
        + one(bare(text("6")))                                         // nickname
        + one(le32(1) + bare(text("7")))                               // photo
        + kPresent + le32(0) + bare(one(le32(1) + text("8")))          // bday
        + kPresent + le32(1) + bare(text("9"))                         // anniversary
        + kPresent + bare(le32(4) + kPresent + text("10"))             // gender
        + one(bare(text("11")))                                        // url
        + one(bare(kPresent + text("12") + QByteArray(5, 0) + kPresent + text("12c"))) // address
        + one(le32(0) + bare(text("13")))                                              // tel
        + one(bare(text("14"))) + one(bare(text("15"))) + one(bare(text("16"))) // email..lang
        + one(bare(text("17"))) + one(bare(text("18"))) + one(bare(text("19"))) // title..logo
        + one(bare(one(text("20"))) + le32(1))                                  // org
        + one(bare(text("21")))                                                 // member
        + one(le32(1) + bare(text("22")))                                       // related
        + one(le32(2) + bare(bytesOf({0xFB, 0xE2, 0x00})))                      // timezone
        + one(bare(text("24")))                                                 // geo
        + one(bare(one(text("25"))) + le32(0))                                  // categories
        + one(bare(text("26")))                                                 // note
        + kPresent + bare(text("27")) + kPresent + bare(text("28"))             // prodId, rev
        + one(bare(text("29")))                                                 // sound
        + kPresent + le32(0) + bare(text("30"))                                 // uid
        + one(bare(le64(31) + text("31")))                                      // clientPidMap
        + one(le32(1) + bare(text("32")))                                       // key
        + one(bare(text("33"))) + one(bare(text("34"))) + one(bare(text("35"))) // fburl..calUri
        + le32(2) + text("X-36") + kAbsent + kPresent + le32(1) + one(le64(36)) + kAbsent //
        + text("X-NONE") + kAbsent + kAbsent + kAbsent; // extensions
    // Encoder and decoder are each checked against the bytes written by hand, so a mistake made
    // the same way in both cannot cancel out.
    EXPECT_EQ(encode(card), expected);
    EXPECT_EQ(decode<Vcard>(expected), card);
}

TEST(VcardWire, BlankCardIsItsKindAndNothingElse) {
    const QByteArray single = kAbsent;
    // Eleven bytes so far: four for the empty source list, one flag for the kind, and six for the
    // bare property, whose index 1 is group.
    QByteArray expected = kEmptyList + kPresent + bare(le32(1)); // source, kind
    // The remaining 34 fields: L a list, O an optional single value.
    for (const char field : QByteArray("LLOLLOOOLLLLLLLLLLLLLLLLOOLOLLLLLL")) {
        // Each L adds four bytes and each O adds one. With 27 lists and 7 optionals this adds 115
        // bytes, so a blank card takes 126. The loop runs over a QByteArray because a plain
        // literal would also hand it the terminating zero. A field added to the card needs its
        // letter at the same position in the string.
        expected += field == 'L' ? kEmptyList : single;
    }
    EXPECT_EQ(encode(Vcard::blank(Kind::group)), expected);
    EXPECT_EQ(decode<Vcard>(expected), Vcard::blank(Kind::group));
    // The default card has not even a kind.
    expected[4] = 0;
    // Byte 4 is the kind's flag, right after the count of the source list. Once it says absent,
    // the six bytes of the property must go: its group flag, the four-byte index and its
    // parameters flag. That leaves 120 bytes.
    expected.remove(5, 6);
    EXPECT_EQ(encode(Vcard{}), expected);
}

TEST(VcardWire, ParametersGoldenBytes) {
    // One absent flag for each of the thirteen parameters. The lists among them are optional too,
    // so an unset list costs one byte and not a four-byte count.
    EXPECT_EQ(encode(Parameters{}), QByteArray(13, 0));
    // An empty list is not an absent one.
    EXPECT_EQ(encode(Parameters{.types = std::vector<TypeParameter>{}}),
              QByteArray(5, 0) + kPresent + kEmptyList + QByteArray(7, 0));

    // Sets parameters at the start, middle and end of the order with gaps between them, so that a
    // flag in the wrong place shifts the bytes after it.
    const TextProperty tel{
        .group = "g",
        .value = "v",
        .parameters = Parameters{
            .pref = 1,
            .types = std::vector<TypeParameter>{TypeParameter_Telephone{TelephoneType::cell},
                                                TypeParameter_Extension_{"fax"}},
            .timezone = TimeZoneParameter_UtcOffset{-5, -30, 0}}};
    // PREF is a single byte after its flag. In the TYPE line the first 2 is the number of entries,
    // the second 2 is the telephone tag, and 3 is the index of cell. The other entry has the
    // extension tag 4 and then its text. The four zeros are the flags of media type, calscale,
    // sort-as and geo.
    EXPECT_EQ(encode(tel), kPresent + text("g") + text("v") + kPresent // group, value
                               + kAbsent + kAbsent + kPresent +
                               bytesOf({1})                             // language, VALUE, PREF
                               + kAbsent + kAbsent                      // ALTID, PID
                               + kPresent + le32(2) + le32(2) + le32(3) // TYPE=cell
                               + le32(4) + text("fax")                  // TYPE=fax
                               + QByteArray(4, 0)                       // MEDIATYPE..GEO
                               + kPresent + le32(2) + bytesOf({0xFB, 0xE2, 0x00}) // TZ
                               + kAbsent + kAbsent); // LABEL, extensions

    // The first number is always written and the second is optional, so this Pid takes 17 bytes
    // and the next one only 9.
    EXPECT_EQ(encode(Pid{7, 2}), le64(7) + kPresent + le64(2));
    EXPECT_EQ(encode(Pid{7}), le64(7) + kAbsent);
    // A name and a plain list of texts, with no flags. This is the Extension inside the
    // parameters; ExtensionProperty, used for the card's own extensions, has a different layout.
    EXPECT_EQ(encode(Extension{"X-A", {"1", "2"}}), text("X-A") + le32(2) + text("1") + text("2"));
}

TEST(VcardWire, ValueGoldenBytes) {
    // The year takes four bytes and the day one, but the month travels as text. That is how 03 and
    // 3 stay different after decoding.
    EXPECT_EQ(encode(CalendarDate{2024, "03", 9}), le32(2024) + text("03") + bytesOf({9}));
    EXPECT_EQ(encode(lateEvening()),
              bytesOf({23, 59, 58}) + le32(999999) + bytesOf({0xFB, 0xE2, 0x00}));
    // A date with time is sent as text after tag 1, so the milliseconds and the Z arrive exactly
    // as written.
    EXPECT_EQ(encode(DateAndOrTime(DateAndOrTime_DateTime{"2026-03-01T09:30:00.250Z"})),
              le32(1) + text("2026-03-01T09:30:00.250Z"));

    // The TZ property's offset is a whole property; the TZ parameter's is three numbers.
    EXPECT_EQ(encode(TimeZoneProperty(TimeZoneProperty_UtcOffset{{.value = {-1, 0, 0}}})),
              le32(2) + kAbsent + bytesOf({0xFF, 0, 0}) + kAbsent);
    // Seven bytes in all, tag and three numbers. The property form above takes nine, because flags
    // for group and parameters surround the same numbers.
    EXPECT_EQ(encode(TimeZoneParameter(TimeZoneParameter_UtcOffset{-1, 0, 0})),
              le32(2) + bytesOf({0xFF, 0, 0}));

    // Extension values are tagged in their own order, not by ValueType's index.
    double half = 0.5;
    QByteArray halfBytes(8, 0);
    // A float travels as the eight raw bytes of a double. 0.5 has an exact binary form, so no
    // rounding enters the comparison.
    std::memcpy(halfBytes.data(), &half, 8);
    // The paired lines show the two numberings side by side: integer is 8 as a ValueType but tag 1
    // as an extension value, uri is 1 and 9, and float is 9 and 2. Using one number in place of
    // the other would decode as a different type.
    EXPECT_EQ(encode(ValueType::integer), le32(8));
    // The int64 -1 has all its bits set, so its eight bytes are all FF.
    EXPECT_EQ(encode(AnyProperty(AnyProperty_Integer{{-1}})), le32(1) + one(QByteArray(8, -1)));
    EXPECT_EQ(encode(ValueType::uri), le32(1));
    EXPECT_EQ(encode(AnyProperty(AnyProperty_Uri{"u"})), le32(9) + text("u"));
    EXPECT_EQ(encode(ValueType::float_), le32(9));
    EXPECT_EQ(encode(AnyProperty(AnyProperty_Float{{0.5}})), le32(2) + one(halfBytes));
    // The byte 1 here is the boolean itself and not a flag; a boolean value has no flag of its
    // own.
    EXPECT_EQ(encode(AnyProperty(AnyProperty_Boolean{true})), le32(3) + kPresent);
    EXPECT_EQ(encode(AnyProperty(AnyProperty_Language{"fr"})), le32(11) + text("fr"));

    // The delimiter comes last, after the flag for the parameters, and not next to the list it
    // belongs to.
    EXPECT_EQ(encode(TextListProperty{.value = {"a"}, .delimiter = TextListDelimiter::semiColon}),
              kAbsent + one(text("a")) + kAbsent + le32(1));
    // The name is required and comes first without a flag. The three zeros after it are group,
    // value and parameters.
    EXPECT_EQ(encode(ExtensionProperty{.name = "X-A"}), text("X-A") + kAbsent + kAbsent + kAbsent);
    // The index 5 for unknown is followed by the flag of the optional text, which is unset here.
    // Both belong to the value, so they stand inside bare().
    EXPECT_EQ(encode(GenderProperty{.value = {Sex::unknown}}), bare(le32(5) + kAbsent));
}

TEST(VcardWire, FullCardRoundTrips) {
    const Vcard card = fullCard();
    expectRoundTrip(card);
    // Twelve extensions with a value, one per AnyProperty variant, and one without. A variant
    // added to AnyProperty should get its extension in fullCard, and this number then grows with
    // it.
    EXPECT_EQ(decode<Vcard>(encode(card)).extensions.size(), 13u);
}

TEST(VcardWire, ContactSecretCarriesTheFullCard) {
    const UserData userData{.comment = "met at a conference"};
    const Secret contact(Secret_Contact{.vcard = fullCard(), .userData = userData});
    // A contact has tag 2 among the secrets, followed by the card and then the user data. No
    // length or flag stands between them, so the decoder finds the user data only by reading the
    // card to its exact end.
    EXPECT_EQ(encode(contact), le32(2) + encode(fullCard()) + encode(userData));
    expectRoundTrip(contact);

    const Secret back = decode<Secret>(encode(contact));
    // Has to pass before as() is used below, where the pointer is dereferenced without another
    // check.
    ASSERT_TRUE(back.is<Secret_Contact>());
    // Dereferences vcard so that the cards are compared by content.
    EXPECT_EQ(*back.as<Secret_Contact>()->vcard, fullCard());
    // The user data is the same on both sides, so only the card can make these two secrets differ.
    EXPECT_NE(back, Secret(Secret_Contact{.vcard = Vcard::blank(Kind::org), .userData = userData}));
}

// Every prefix of a full card fails with a wire error and reads nothing beyond.
TEST(VcardWire, EveryTruncationFails) {
    const QByteArray bytes = encode(fullCard());
    // Starts with the empty input and stops one byte short of the whole card, which is the one
    // length that decodes. Even that last byte is needed: it is the parameters flag of the final
    // extension.
    for (qsizetype size = 0; size < bytes.size(); ++size) {
        // A named local keeps the shortened bytes alive for as long as the reader is in use.
        const QByteArray prefix = bytes.left(size);
        WireReader reader(prefix);
        // The length is part of the message because it leads straight to the field whose read did
        // not fail.
        EXPECT_THROW(tvm::wire::read<Vcard>(reader), WireError) << size;
    }
}

namespace {

// One variant of a union: its tag is the first thing on the wire and it
// comes back as itself.
struct TagCase {
    // Becomes part of the test's name, so it has to be unique and may hold only letters, digits
    // and underscores.
    std::string name;
    // Written by hand in each row and not taken from the value, so reordering the variants of a
    // union makes the test fail.
    int32_t tag;
    QByteArray bytes;
    // Decodes and encodes with the union type hidden inside, which lets the seven unions share one
    // fixture.
    std::function<QByteArray(const QByteArray &)> reencode;
};

// U comes from the argument, so a row has to pass the union and not the bare variant, which would
// be encoded without a tag. The value is encoded when the row is built, and a copy of it goes into
// the lambda for the comparison after decoding.
template <typename U> TagCase tagCase(std::string name, const U &value, int32_t tag) {
    return {std::move(name), tag, encode(value), [value](const QByteArray &bytes) {
                const U back = decode<U>(bytes);
                EXPECT_EQ(back, value);
                // Checks the variant by itself as well, so the test does not rest on operator== to
                // tell two variants apart.
                EXPECT_EQ(back.tag(), value.tag());
                return encode(back);
            }};
}

// One row for each variant of the seven unions; a new variant needs a row here and a higher first
// invalid index in TagsAndIndicesOutOfRangeFail. Some rows also carry edge values: -128 and 127
// are the ends of a signed byte, the year -44 tests the sign of a four-byte number, and the float
// and date-time lists include empty ones.
std::vector<TagCase> tagCases() {
    return {
        tagCase("TextOrUri_text", TextOrUriProperty(TextOrUriProperty_Text{{.value = "t"}}), 0),
        tagCase("TextOrUri_uri", TextOrUriProperty(TextOrUriProperty_Uri{{.value = "u"}}), 1),
        tagCase("DateTimeOrText_dateTime",
                DateTimeOrTextProperty(DateTimeOrTextProperty_DateTime{{.value = {}}}), 0),
        tagCase("DateTimeOrText_text",
                DateTimeOrTextProperty(DateTimeOrTextProperty_Text{{.value = "t"}}), 1),
        tagCase("TimeZoneProperty_text", TimeZoneProperty(TimeZoneProperty_Text{}), 0),
        tagCase("TimeZoneProperty_uri", TimeZoneProperty(TimeZoneProperty_Uri{}), 1),
        tagCase("TimeZoneProperty_utcOffset",
                TimeZoneProperty(TimeZoneProperty_UtcOffset{{.value = {14, 0, 0}}}), 2),
        tagCase("TypeParameter_home", TypeParameter(TypeParameter_Home{}), 0),
        tagCase("TypeParameter_work", TypeParameter(TypeParameter_Work{}), 1),
        tagCase("TypeParameter_telephone",
                TypeParameter(TypeParameter_Telephone{TelephoneType::pager}), 2),
        tagCase("TypeParameter_related",
                TypeParameter(TypeParameter_Related{RelatedType::emergency}), 3),
        tagCase("TypeParameter_extension", TypeParameter(TypeParameter_Extension_{"x"}), 4),
        tagCase("TimeZoneParameter_text", TimeZoneParameter(TimeZoneParameter_Text{"UTC"}), 0),
        tagCase("TimeZoneParameter_uri", TimeZoneParameter(TimeZoneParameter_Uri{"u"}), 1),
        tagCase("TimeZoneParameter_utcOffset",
                TimeZoneParameter(TimeZoneParameter_UtcOffset{-128, 127, 0}), 2),
        tagCase("DateAndOrTime_date", DateAndOrTime(DateAndOrTime_Date{{-44, "3", 15}}), 0),
        tagCase("DateAndOrTime_dateTime", DateAndOrTime(DateAndOrTime_DateTime{"x"}), 1),
        tagCase("DateAndOrTime_time", DateAndOrTime(DateAndOrTime_Time{lateEvening()}), 2),
        tagCase("Any_text", AnyProperty(AnyProperty_Text{"t"}), 0),
        tagCase("Any_integer", AnyProperty(AnyProperty_Integer{{1, -2}}), 1),
        tagCase("Any_float", AnyProperty(AnyProperty_Float{{}}), 2),
        tagCase("Any_boolean", AnyProperty(AnyProperty_Boolean{false}), 3),
        tagCase("Any_date", AnyProperty(AnyProperty_Date{{{2000, "1", 1}}}), 4),
        tagCase("Any_dateTime", AnyProperty(AnyProperty_DateTime{{"a", "b"}}), 5),
        tagCase("Any_time", AnyProperty(AnyProperty_Time{{lateEvening()}}), 6),
        tagCase("Any_dateAndOrTime",
                AnyProperty(AnyProperty_DateAndOrTime{{DateAndOrTime_DateTime{"d"}}}), 7),
        tagCase("Any_timestamp", AnyProperty(AnyProperty_Timestamp{{"ts"}}), 8),
        tagCase("Any_uri", AnyProperty(AnyProperty_Uri{"u"}), 9),
        tagCase("Any_utcOffset", AnyProperty(AnyProperty_UtcOffset{{1, 2, 3}}), 10),
        tagCase("Any_language", AnyProperty(AnyProperty_Language{"de"}), 11),
    };
}

class UnionTags : public testing::TestWithParam<TagCase> {};

} // namespace

TEST_P(UnionTags, TagLeadsAndVariantComesBack) {
    const TagCase &row = GetParam();
    // The tag is the first four bytes whatever the variant holds, so home, which has no fields,
    // passes the same check as the others.
    EXPECT_EQ(row.bytes.left(4), le32(row.tag));
    // The expectations inside reencode report to this test as well, so a wrong value and wrong
    // bytes show up as separate failures.
    EXPECT_EQ(row.reencode(row.bytes), row.bytes);
}

INSTANTIATE_TEST_SUITE_P(Vcard, UnionTags, testing::ValuesIn(tagCases()),
                         [](const testing::TestParamInfo<TagCase> &info) {
                             // Names the test after its row, so a failure reads as Any_uri and not
                             // as a number that shifts when rows are added.
                             return info.param.name;
                         });

namespace {

// A union tag or enumeration index just outside the declared ones, followed
// by bytes that would otherwise decode.
struct OutOfRange {
    const char *what;
    // Signed, so that a row can also hold a negative tag.
    int32_t index;
    std::function<void(WireReader &)> read;
    // Tells a bad union tag from a bad enumeration index; both arrive as a WireError.
    WireError::Kind kind;
};

// Gives every row the same function type whatever T is. The decoded value is dropped, since the
// rows care only about whether the read throws.
template <typename T> std::function<void(WireReader &)> reads() {
    return [](WireReader &reader) { tvm::wire::read<T>(reader); };
}

} // namespace

TEST(VcardWire, TagsAndIndicesOutOfRangeFail) {
    using K = WireError::Kind;
    // Except for -1, each index is the first one past the declared range: Kind has the indices 0
    // to 3, so its row holds 4, and AnyProperty ends at 11, so its row holds 12. The row with -1
    // catches a check that tests only the upper bound. A new variant or enumerator moves its row's
    // number up by one.
    const std::vector<OutOfRange> rows = {
        {"TextOrUriProperty", 2, reads<TextOrUriProperty>(), K::UnknownTag},
        {"DateTimeOrTextProperty", 2, reads<DateTimeOrTextProperty>(), K::UnknownTag},
        {"TimeZoneProperty", 3, reads<TimeZoneProperty>(), K::UnknownTag},
        {"TypeParameter", 5, reads<TypeParameter>(), K::UnknownTag},
        {"TimeZoneParameter", 3, reads<TimeZoneParameter>(), K::UnknownTag},
        {"DateAndOrTime", 3, reads<DateAndOrTime>(), K::UnknownTag},
        {"AnyProperty", 12, reads<AnyProperty>(), K::UnknownTag},
        {"negative AnyProperty tag", -1, reads<AnyProperty>(), K::UnknownTag},
        {"Kind", 4, reads<Kind>(), K::EnumRange},
        {"Sex", 6, reads<Sex>(), K::EnumRange},
        {"TextListDelimiter", 2, reads<TextListDelimiter>(), K::EnumRange},
        {"ValueType", 12, reads<ValueType>(), K::EnumRange},
        {"TelephoneType", 7, reads<TelephoneType>(), K::EnumRange},
        {"RelatedType", 20, reads<RelatedType>(), K::EnumRange},
    };
    for (const OutOfRange &row : rows) {
        // The 64 zero bytes leave plenty to read after the index, so the failure has to come from
        // the index itself and not from reaching the end of the input.
        const QByteArray bytes = le32(row.index) + QByteArray(64, 0);
        WireReader reader(bytes);
        try {
            row.read(reader);
            // Reached only if the read returns. It records the failure without leaving the loop,
            // so the remaining rows still run.
            ADD_FAILURE() << row.what << ": decoded";
        } catch (const WireError &error) {
            // The reason for a try block in place of EXPECT_THROW: the kind of the error is
            // checked, not just its type.
            EXPECT_EQ(error.kind(), row.kind) << row.what;
            if (row.kind == K::UnknownTag) {
                // An unknown tag carries an empty message, so callers have to tell it by its kind.
                EXPECT_STREQ(error.what(), "") << row.what;
            }
        }
        // The last declared index still decodes.
        if (row.index > 0) {
            // Pairs each failure with a success one step lower, which pins the limit from both
            // sides: for Kind, 4 fails and 3 decodes. The zero bytes supply whatever the last
            // variant reads after its tag. The row with -1 is skipped, since -2 would be no valid
            // index either.
            const QByteArray last = le32(row.index - 1) + QByteArray(64, 0);
            // A new reader over new bytes, because the first one has already moved past its index.
            WireReader lastReader(last);
            EXPECT_NO_THROW(row.read(lastReader)) << row.what;
        }
    }
}

TEST(VcardWire, MalformedCardsFail) {
    // A contact secret whose card has an enumeration index out of range deep inside:
    // the kind of a card, behind an empty source list.
    const QByteArray badKind = le32(2) + kEmptyList + kPresent + kAbsent + le32(9);
    WireReader reader(badKind);
    // The read begins at the secret, so an error raised inside the card has to come out through
    // the secret's decoder still as a WireError.
    EXPECT_THROW(tvm::wire::read<Secret>(reader), WireError);

    // Invalid UTF-8 in an extension's name.
    QByteArray card = encode(Vcard{.extensions = {{.name = "X-A"}}});
    // The byte C0 never occurs in valid UTF-8. The damage is done to the encoded bytes because the
    // name in the model is a QString, which holds UTF-16. Both texts have three bytes, so the
    // sizes around the name stay right and only its content is bad.
    card.replace(text("X-A"), text("X-\xC0"));
    WireReader utf8Reader(card);
    EXPECT_THROW(tvm::wire::read<Vcard>(utf8Reader), WireError);
}

} // namespace test_vcard_wire
