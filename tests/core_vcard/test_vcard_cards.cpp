// Whole cards: the model printed as 4.0 and read back equal, the 3.0 and
// 2.1 exports that phones write, and the errors that name a card.
#include "search/AvatarPhoto.h"
#include "vcard/VcardDates.h"
#include "vcard/VcardError.h"
#include "vcard/VcardParser.h"
#include "vcard/VcardPrinter.h"

#include "ffi/api/types/Secret.h"

#include <QFile>

#include <gtest/gtest.h>

namespace test_vcard_cards {

namespace {

using namespace tvmcore;

// Only the types are set; every other field keeps its default, including the value type. A
// property that needs both builds its Parameters by hand.
Parameters typed(std::vector<TypeParameter> types) {
    return Parameters{.types = std::move(types)};
}

// The value type is part of the compared model as well as a hint to the reader, so a card that
// sets it must get it back after printing and parsing.
Parameters valued(ValueType type) {
    return Parameters{.valueType = type};
}

// Absent parameters and a present but empty Parameters are different values of the optional. The
// default is absent, which is what a line without parameters has to read back as.
TextProperty text(const QString &value, std::optional<Parameters> parameters = std::nullopt,
                  std::optional<QString> group = std::nullopt) {
    return {.group = std::move(group), .value = value, .parameters = std::move(parameters)};
}

UriProperty uri(const QString &value, std::optional<Parameters> parameters = std::nullopt) {
    return {.group = std::nullopt, .value = value, .parameters = std::move(parameters)};
}

// Every property of the model at least once, with parameters that need
// quoting and carets, groups and extensions.
Vcard fullCard() {
    // The result is compared whole with what the parser returns, so every value here must be in
    // the form the parser produces: extension names in capitals, absent parts as nullopt, and list
    // entries in the order they are printed.
    Vcard card;
    card.source.push_back(uri(QStringLiteral("https://contacts.example/ada.vcf")));
    card.kind = KindProperty{.group = std::nullopt, .value = Kind::individual, .parameters = {}};
    card.xml.push_back(text(QStringLiteral("<a xmlns=\"urn:x\"/>")));
    card.formattedName.push_back(
        text(QStringLiteral("Ada Lovelace"),
             Parameters{.language = QStringLiteral("en"), .altId = QStringLiteral("1")}));
    // The parts are positional, so the empty fifth one has to survive as a trailing component. The
    // fourth contains the delimiter itself and must be escaped, or the name would read back with
    // six parts instead of five.
    card.name = TextListProperty{
        .group = std::nullopt,
        .value = {QStringLiteral("Lovelace"), QStringLiteral("Ada"), QStringLiteral("Augusta"),
                  QStringLiteral("Countess; of Lovelace"), QString()},
        .parameters = Parameters{.sortAs = std::vector<QString>{QStringLiteral("Lovelace"),
                                                                QStringLiteral("Ada")}},
        .delimiter = TextListDelimiter::semiColon};
    card.nickname.push_back(text(QStringLiteral("Enchantress of Numbers")));
    // The data URI contains both a semicolon and a comma, the characters that text escaping
    // alters, so this shows that a URI value comes back unchanged.
    card.photo.push_back(
        TextOrUriProperty_Uri{.field0 = uri(QStringLiteral("data:image/png;base64,iVBORw0KGgo="),
                                            Parameters{.mediaType = QStringLiteral("image/png")})});
    // A photo without a value type is read as a URI, as the uid below is, so the text alternative
    // carries an explicit text type. For telephone numbers it is the other way round: plain text
    // needs no type and the URI form does.
    card.photo.push_back(TextOrUriProperty_Text{
        .field0 = text(QStringLiteral("a portrait, unlinked"), valued(ValueType::text))});
    // The month is a two-character string while year and day are numbers. The calendar scale
    // parameter must return along with the date.
    card.bday = DateTimeOrTextProperty_DateTime{
        .field0 = DateAndOrTimeProperty{
            .group = std::nullopt,
            .value = {DateAndOrTime_Date{
                .field0 = CalendarDate{.year = 1815, .month = QStringLiteral("12"), .day = 10}}},
            .parameters = Parameters{.calscale = QStringLiteral("gregorian")}}};
    // The explicit text type keeps this phrase from being taken as a date. The same field holds
    // real dates in the other two cards, so both alternatives are covered.
    card.anniversary = DateTimeOrTextProperty_Text{
        .field0 = text(QStringLiteral("circa 1835"), valued(ValueType::text))};
    // The semicolon inside the identity is also the character that separates sex from identity in
    // a GENDER value, so it only survives if it is escaped.
    card.gender = GenderProperty{
        .group = std::nullopt,
        .value = Gender{.sex = Sex::female, .identity = QStringLiteral("woman; she")},
        .parameters = {}};
    card.url.push_back(uri(QStringLiteral("https://ada.example/"), typed({TypeParameter_Work{}})));
    // Missing parts are nullopt and must stay so: an optional holding an empty string would
    // compare unequal. The label parameter needs every kind of parameter protection at once, with
    // a colon that calls for quotes and a line break and double quotes that need caret escapes.
    card.address.push_back(AddressProperty{
        .group = QStringLiteral("home1"),
        .value = DeliveryAddress{.poBox = std::nullopt,
                                 .extendedAddress = std::nullopt,
                                 .streetAddress = QStringLiteral("12 St. James's Square"),
                                 .locality = QStringLiteral("London"),
                                 .region = std::nullopt,
                                 .postalCode = QStringLiteral("SW1Y 4JH"),
                                 .countryName = QStringLiteral("United Kingdom")},
        .parameters = Parameters{
            .pref = 1,
            .types = std::vector<TypeParameter>{TypeParameter_Home{}},
            .geo = QStringLiteral("geo:51.507,-0.134"),
            .timezone = TimeZoneParameter_UtcOffset{.hours = 0, .minutes = 0, .seconds = 0},
            .label = QStringLiteral("12 St. James's Square\nLondon: \"home\"")}});
    // The first pid has a local number and a source, the second a local number alone, so both
    // spellings are printed and read. The types mix telephone kinds with a general one, and their
    // order counts in the comparison.
    card.tel.push_back(TextOrUriProperty_Text{
        .field0 = text(QStringLiteral("+44 20 7946 0000"),
                       Parameters{.pid = std::vector<Pid>{{.local = 1, .source = 1},
                                                          {.local = 2, .source = std::nullopt}},
                                  .types = std::vector<TypeParameter>{
                                      TypeParameter_Telephone{.field0 = TelephoneType::cell},
                                      TypeParameter_Telephone{.field0 = TelephoneType::textPhone},
                                      TypeParameter_Home{}}})});
    // The extension part of the number follows a semicolon inside the URI, and it has to stay part
    // of the value.
    card.tel.push_back(TextOrUriProperty_Uri{
        .field0 = uri(QStringLiteral("tel:+44-20-7946-0001;ext=2"), valued(ValueType::uri))});
    // INTERNET is not one of the known types, so it is kept as an extension type with its
    // spelling. The group is the one that the X-ABLABEL extension further down also uses.
    card.email.push_back(
        text(QStringLiteral("ada@example.org"),
             typed({TypeParameter_Extension_{.field0 = QStringLiteral("INTERNET")}}),
             QStringLiteral("item1")));
    card.impp.push_back(uri(QStringLiteral("xmpp:ada@example.org")));
    card.lang.push_back(LanguageProperty{.group = std::nullopt,
                                         .value = QStringLiteral("en-GB"),
                                         .parameters = Parameters{.pref = 2}});
    card.title.push_back(text(QStringLiteral("Mathematician")));
    card.role.push_back(text(QStringLiteral("Programmer, the first")));
    card.logo.push_back(uri(QStringLiteral("https://ada.example/logo.png")));
    // The delimiter here is a semicolon, yet the second part contains a comma. Categories below
    // has the reverse case, a comma delimiter with a semicolon inside a part, so both characters
    // are tried as delimiter and as content.
    card.org.push_back(TextListProperty{
        .group = std::nullopt,
        .value = {QStringLiteral("Analytical Engines"), QStringLiteral("R&D, notes")},
        .parameters = std::nullopt,
        .delimiter = TextListDelimiter::semiColon});
    card.member.push_back(uri(QStringLiteral("urn:uuid:03a0e51f-d1aa-4385-8a53-e29025acd8af")));
    card.related.push_back(TextOrUriProperty_Uri{
        .field0 = uri(QStringLiteral("urn:uuid:f81d4fae-7dec-11d0-a765-00a0c91e6bf6"),
                      typed({TypeParameter_Related{.field0 = RelatedType::coWorker}}))});
    card.related.push_back(TextOrUriProperty_Text{
        .field0 = text(QStringLiteral("Charles Babbage"), valued(ValueType::text))});
    // The plain text zone and the offset zone below both come without parameters, so the reader
    // has to tell them apart by the shape of the value. Only the URI form announces itself with a
    // value type.
    card.timezone.push_back(TimeZoneProperty_Text{.field0 = text(QStringLiteral("Europe/London"))});
    card.timezone.push_back(TimeZoneProperty_Uri{
        .field0 = uri(QStringLiteral("https://tz.example/Europe/London"), valued(ValueType::uri))});
    // Hours and minutes both carry the sign: five and a half hours behind UTC is -5 and -30, not
    // -5 and 30.
    card.timezone.push_back(TimeZoneProperty_UtcOffset{
        .field0 =
            UtcOffsetProperty{.group = std::nullopt,
                              .value = UtcOffsetHms{.hours = -5, .minutes = -30, .seconds = 0},
                              .parameters = std::nullopt}});
    card.geo.push_back(uri(QStringLiteral("geo:51.507,-0.134")));
    card.categories.push_back(
        TextListProperty{.group = std::nullopt,
                         .value = {QStringLiteral("math"), QStringLiteral("friends, old"),
                                   QStringLiteral("semi;colon")},
                         .parameters = std::nullopt,
                         .delimiter = TextListDelimiter::comma});
    // One value with all the characters that text escaping handles: a line break, a semicolon, a
    // comma and a backslash.
    card.note.push_back(text(QStringLiteral("Line one\nline two; with, punctuation \\ backslash")));
    // A long value of three-byte characters: folds fall inside sequences.
    card.note.push_back(text(QStringLiteral("x") + QString(70, QChar(0x2603))));
    card.prodId = text(QStringLiteral("-//Tolven Marrisca//Contacts//EN"));
    // The revision time is held as a string, so its exact spelling is compared and not just the
    // moment it names.
    card.rev = DateTimeProperty{.group = std::nullopt,
                                .value = QStringLiteral("20260101T000000Z"),
                                .parameters = std::nullopt};
    card.sound.push_back(uri(QStringLiteral("https://ada.example/name.ogg")));
    card.uid = TextOrUriProperty_Uri{
        .field0 = uri(QStringLiteral("urn:uuid:6f3c2d1e-0000-4000-8000-000000000001"))};
    // Source 1 is the number that the first pid of the telephone above refers to.
    card.clientPidMap.push_back(ClientPidMapProperty{
        .group = std::nullopt,
        .value =
            ClientPidMap{.source = 1,
                         .uri = QStringLiteral("urn:uuid:3df403f4-5924-4bb7-b077-3c711d9eb34b")},
        .parameters = std::nullopt});
    card.key.push_back(TextOrUriProperty_Text{
        .field0 = text(QStringLiteral("-----BEGIN KEY-----"), valued(ValueType::text))});
    card.fburl.push_back(uri(QStringLiteral("https://ada.example/busy")));
    card.calAdrUri.push_back(uri(QStringLiteral("mailto:ada@example.org")));
    card.calUri.push_back(uri(QStringLiteral("https://ada.example/calendar")));
    // The first parameter value has double quotes and a caret, which need caret escapes, and the
    // second has a colon, which needs surrounding quotes. Both belong to one parameter and must
    // come back as two separate values.
    card.extensions.push_back(ExtensionProperty{
        .name = QStringLiteral("X-ABLABEL"),
        .group = QStringLiteral("item1"),
        .value = AnyProperty_Text{.field0 = QStringLiteral("_$!<Other>!$_")},
        .parameters = Parameters{
            .extensions = std::vector<Extension>{
                {.name = QStringLiteral("X-CARET"),
                 .values = {QStringLiteral("a \"quoted\" ^caret"), QStringLiteral("b:c")}}}}});
    // The name says nothing about the type of an extension's value, so the value type parameter is
    // what lets the list return as the integers 1, -2 and 30 rather than as text. The flag, dates
    // and offset below depend on it in the same way.
    card.extensions.push_back(ExtensionProperty{.name = QStringLiteral("X-COUNTS"),
                                                .group = std::nullopt,
                                                .value = AnyProperty_Integer{.field0 = {1, -2, 30}},
                                                .parameters = valued(ValueType::integer)});
    card.extensions.push_back(ExtensionProperty{.name = QStringLiteral("X-FLAG"),
                                                .group = std::nullopt,
                                                .value = AnyProperty_Boolean{.field0 = true},
                                                .parameters = valued(ValueType::boolean)});
    // A list with two shapes of date: a full leap day, and a day and month whose year is the
    // kNoYear marker.
    card.extensions.push_back(ExtensionProperty{
        .name = QStringLiteral("X-DAYS"),
        .group = std::nullopt,
        .value =
            AnyProperty_Date{
                .field0 = {CalendarDate{.year = 2024, .month = QStringLiteral("02"), .day = 29},
                           CalendarDate{.year = VcardDates::kNoYear,
                                        .month = QStringLiteral("04"),
                                        .day = 12}}},
        .parameters = valued(ValueType::date)});
    card.extensions.push_back(ExtensionProperty{
        .name = QStringLiteral("X-OFFSET"),
        .group = std::nullopt,
        .value =
            AnyProperty_UtcOffset{.field0 = UtcOffsetHms{.hours = 5, .minutes = 45, .seconds = 0}},
        .parameters = valued(ValueType::utcOffset)});
    // No value at all is a state of its own and must not turn into an empty text when it is read
    // back.
    card.extensions.push_back(ExtensionProperty{.name = QStringLiteral("X-EMPTY"),
                                                .group = std::nullopt,
                                                .value = std::nullopt,
                                                .parameters = std::nullopt});
    return card;
}

// Covers the two other forms of a birthday or anniversary: a time with no date, and a combined
// date and time kept as a string. Neither has a value type, so the reader must recognise each by
// its shape. The minute 5 and second 9 are single digits, which makes padding matter.
Vcard timeOnlyBirthday() {
    Vcard card;
    card.formattedName.push_back(text(QStringLiteral("Night Owl")));
    card.bday = DateTimeOrTextProperty_DateTime{
        .field0 = DateAndOrTimeProperty{
            .group = std::nullopt,
            .value = {DateAndOrTime_Time{
                .field0 =
                    TimeOffset{.time =
                                   TimeHms{.hour = 23, .minute = 5, .second = 9, .subsecond = 0},
                               .offset = UtcOffsetHms{.hours = 1, .minutes = 0, .seconds = 0}}}},
            .parameters = std::nullopt}};
    // The shape the contact form writes.
    card.anniversary = DateTimeOrTextProperty_DateTime{
        .field0 = DateAndOrTimeProperty{
            .group = std::nullopt,
            .value = {DateAndOrTime_DateTime{.field0 = QStringLiteral("2001-06-15T10:00:00.250Z")}},
            .parameters = std::nullopt}};
    return card;
}

// Swaps the roles in fullCard: here the birthday is text and the anniversary holds dates. That
// list has two partial dates, one without a year and one with only a year, where an empty month
// and day 0 mark the missing parts.
Vcard textBirthday() {
    Vcard card;
    card.formattedName.push_back(text(QStringLiteral("Spring Child")));
    card.bday = DateTimeOrTextProperty_Text{
        .field0 = text(QStringLiteral("sometime in spring"), valued(ValueType::text))};
    card.anniversary = DateTimeOrTextProperty_DateTime{
        .field0 = DateAndOrTimeProperty{
            .group = std::nullopt,
            .value = {DateAndOrTime_Date{.field0 = CalendarDate{.year = VcardDates::kNoYear,
                                                                .month = QStringLiteral("04"),
                                                                .day = 12}},
                      DateAndOrTime_Date{.field0 =
                                             CalendarDate{.year = 1985, .month = {}, .day = 0}}},
            .parameters = std::nullopt}};
    card.kind = KindProperty{.group = std::nullopt, .value = Kind::org, .parameters = std::nullopt};
    return card;
}

// One row of the round-trip table. It holds a function and not a card, so the card is built inside
// the test that uses it. The name becomes part of the test name, so it must be unique and made of
// letters, digits or underscores.
struct RoundTrip {
    const char *name;
    Vcard (*card)();
};

class VcardRoundTrip : public testing::TestWithParam<RoundTrip> {};

// Goes from model to text, back to model, and to text again. The comparison of models finds
// anything lost or altered on the way; the comparison of texts finds output that changes with each
// pass. A property added to the model is only covered once fullCard sets it.
TEST_P(VcardRoundTrip, PrintedCardsReadBackEqual) {
    const Vcard card = GetParam().card();
    // The label stands in for a missing formatted name. All the cards in the table have one, so it
    // must not show up in the text.
    const QByteArray text = VcardPrinter::print(card, QStringLiteral("unused"));
    ASSERT_TRUE(text.startsWith("BEGIN:VCARD\r\nVERSION:4.0\r\n"));
    for (const QByteArray &line : text.split('\n'))
        EXPECT_LE(line.size(), 76) << "75 octets and the CR";
    const std::vector<VcardParser::Card> cards = VcardParser::parse(text);
    // This has to stop the test on failure, because the lines after it index the first card.
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].vcard, card) << text.toStdString();
    // Printing again gives the same text: nothing drifts.
    EXPECT_EQ(VcardPrinter::print(cards[0].vcard, QStringLiteral("unused")), text);
}

INSTANTIATE_TEST_SUITE_P(Table, VcardRoundTrip,
                         testing::Values(RoundTrip{"everyProperty", &fullCard},
                                         RoundTrip{"timeOnlyBirthday", &timeOnlyBirthday},
                                         RoundTrip{"textBirthday", &textBirthday}),
                         [](const auto &info) { return std::string(info.param.name); });

// An entirely empty card still gets an FN line, made from the label. The label is escaped like any
// other text, so its semicolon and comma are printed with backslashes.
TEST(VcardPrinting, ACardWithoutANameGetsTheLabel) {
    const QByteArray text = VcardPrinter::print(Vcard{}, QStringLiteral("Label; with, marks"));
    EXPECT_EQ(text, QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Label\\; with\\, marks\r\n"
                               "END:VCARD\r\n"));
}

// Reads a sample file from the vcard folder under the directory that TVM_TEST_DATA names. If the
// file can't be opened, the failure is recorded and an empty array is returned, because a fatal
// assertion can't be used in a function that returns a value.
QByteArray fixture(const char *name) {
    QFile file(qEnvironmentVariable("TVM_TEST_DATA") + QStringLiteral("/vcard/") +
               QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Checks that old spellings are turned into the same model that a 4.0 card gives, so later code
// needs no special case for the version. The order of types and extensions is part of what is
// expected.
TEST(VcardImport, ReadsAPhonesThreeZeroExport) {
    const std::vector<VcardParser::Card> cards = VcardParser::parse(fixture("phone-3.0.vcf"));
    ASSERT_EQ(cards.size(), 2u);
    const Vcard &jane = cards[0].vcard;
    // Cards are numbered from 1, as the error messages count them, while the vector is indexed
    // from 0.
    EXPECT_EQ(cards[1].number, 2);
    EXPECT_EQ(jane.formattedName.at(0).value, QStringLiteral("Jane Doe"));
    // The name keeps all five positions, so the two empty parts at the end are present and not
    // trimmed.
    EXPECT_EQ(jane.name->value, (std::vector<QString>{QStringLiteral("Doe"), QStringLiteral("Jane"),
                                                      QStringLiteral("Q."), QString(), QString()}));
    ASSERT_EQ(jane.email.size(), 1u);
    EXPECT_EQ(jane.email[0].group, QStringLiteral("item1"));
    EXPECT_EQ(jane.email[0].parameters->types->size(), 2u);
    ASSERT_EQ(jane.tel.size(), 2u);
    // Types written without TYPE= end up in the same list as those written with it.
    EXPECT_EQ(*jane.tel[1].as<TextOrUriProperty_Text>()->field0.parameters->types,
              (std::vector<TypeParameter>{TypeParameter_Home{},
                                          TypeParameter_Telephone{.field0 = TelephoneType::voice}}))
        << "bare 3.0 types";
    EXPECT_EQ(jane.tel[0].as<TextOrUriProperty_Text>()->field0.parameters->types->at(0),
              TypeParameter(TypeParameter_Telephone{.field0 = TelephoneType::cell}));
    EXPECT_EQ(jane.address.at(0).value.streetAddress, QStringLiteral("1 Main St"));
    EXPECT_EQ(jane.email[0].parameters->types->at(0),
              TypeParameter(TypeParameter_Extension_{.field0 = QStringLiteral("INTERNET")}));
    EXPECT_EQ(jane.address[0].parameters->types->at(0), TypeParameter(TypeParameter_Home{}));
    // The escaped line break becomes a real one, while the fold leaves no trace: neither the break
    // nor the tab that marked it is in the text.
    EXPECT_EQ(jane.note.at(0).value,
              QStringLiteral("first line\nsecond line, long enough that the phone folded it in "
                             "the middle with a tab"));
    EXPECT_EQ(jane.bday->as<DateTimeOrTextProperty_DateTime>()->field0.value.at(0),
              DateAndOrTime(DateAndOrTime_Date{
                  .field0 = CalendarDate{.year = 1990, .month = QStringLiteral("04"), .day = 12}}));
    // LABEL is a property of its own in 3.0 but not in 4.0, so it is kept among the extensions
    // instead of being dropped.
    ASSERT_EQ(jane.extensions.size(), 2u) << "X-ABLabel and LABEL";
    // The same group as the email address above, which is what ties the label to that address.
    EXPECT_EQ(jane.extensions[0].group, QStringLiteral("item1"));
    EXPECT_EQ(jane.extensions[1].name, QStringLiteral("LABEL"));

    // The embedded photo is a data: URI that the avatar reads.
    ASSERT_EQ(jane.photo.size(), 1u);
    const UriProperty &photo = jane.photo[0].as<TextOrUriProperty_Uri>()->field0;
    EXPECT_TRUE(photo.value.startsWith(QStringLiteral("data:image/jpeg;base64,/9j/4A")));
    EXPECT_FALSE(photo.parameters) << "ENCODING and TYPE went into the URI";
    // The card is copied into the box, so jane stays intact for the comparison at the end.
    const std::optional<QByteArray> avatar =
        AvatarPhoto::of(Secret_Contact{.vcard = tvm::Box<Vcard>(jane), .userData = {}});
    ASSERT_TRUE(avatar);
    // The full length shows that no part of the picture was lost, and the first bytes below that
    // it was decoded and not passed on as base64 text.
    EXPECT_EQ(avatar->size(), 206);
    EXPECT_TRUE(avatar->startsWith("\xFF\xD8\xFF\xE0"));

    // Printed as 4.0, it reads back as the same card.
    const QByteArray modern = VcardPrinter::print(jane, QString());
    // Holds only if the import left nothing specific to 3.0 in the model, such as an encoding
    // parameter or a bare type that 4.0 output would change.
    EXPECT_EQ(VcardParser::parse(modern).at(0).vcard, jane);
}

// The values have to be decoded from quoted-printable to bytes and then from UTF-8 to text. The
// name shows that this also works for a value made of several parts.
TEST(VcardImport, ReadsQuotedPrintableTwoOneCards) {
    const std::vector<VcardParser::Card> cards =
        VcardParser::parse(fixture("quoted-printable-2.1.vcf"));
    ASSERT_EQ(cards.size(), 1u);
    const Vcard &card = cards[0].vcard;
    EXPECT_EQ(card.formattedName.at(0).value, QStringLiteral("Jürgen Müller"));
    EXPECT_EQ(card.name->value.at(1), QStringLiteral("Jürgen"));
    // The parameters must be absent altogether, not present and empty: once the value is decoded,
    // an encoding left behind would describe it wrongly.
    EXPECT_FALSE(card.formattedName.at(0).parameters) << "CHARSET and ENCODING are not kept";
    EXPECT_EQ(card.note.at(0).value, QStringLiteral("Grüße aus Köln, eine lange Zeile"));
    EXPECT_EQ(card.tel.at(0).as<TextOrUriProperty_Text>()->field0.parameters->types->at(0),
              TypeParameter(TypeParameter_Telephone{.field0 = TelephoneType::cell}));
}

// One row of the error table. The text is a byte array so that it can contain bytes that are not
// UTF-8 and be joined to a good card. The message is only a prefix, which leaves the rest of the
// sentence free to change.
struct BadFile {
    const char *name;
    QByteArray text;
    const char *message; // how the error starts
};

class VcardBadFiles : public testing::TestWithParam<BadFile> {};

// Apart from the wording, this guards privacy: rows put the word Secret into property values, and
// a message that quoted the contact's data would contain it. An exception of another type is not
// caught here and fails the test.
TEST_P(VcardBadFiles, FailWithASentenceNamingTheCard) {
    try {
        VcardParser::parse(GetParam().text);
        FAIL() << "no error";
    } catch (const VcardError &e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(GetParam().message)))
            << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("Secret")));
    }
}

const QByteArray kGood = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Secret One\r\nEND:VCARD\r\n";

// The notes alone are one more than the 1,000 allowed, so the limit is passed whether or not the
// VERSION line counts.
QByteArray manyProperties() {
    QByteArray text = "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    for (int i = 0; i < 1001; ++i)
        text += "NOTE:Secret\r\n";
    return text + "END:VCARD\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Table, VcardBadFiles,
    testing::Values(
        BadFile{"noCard", "\r\n\r\n", "The file holds no contact card."},
        BadFile{"beginWithoutEnd", kGood + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Secret\r\n",
                "Contact card 2 (line 5) has no END."},
        BadFile{"endWithoutBegin", kGood + "END:VCARD\r\n",
                "Line 5 of the contact file ends a card that was never begun."},
        BadFile{"unknownVersion",
                kGood + kGood + "BEGIN:VCARD\r\nVERSION:5.0\r\nFN:Secret\r\nEND:VCARD\r\n",
                "Contact card 3 (line 9) is of a vCard version"},
        BadFile{"noVersion", "BEGIN:VCARD\r\nFN:Secret\r\nEND:VCARD\r\n",
                "Contact card 1 (line 1) has no VERSION."},
        BadFile{"notUtf8", kGood + "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Secret\xe9\r\nEND:VCARD\r\n",
                "Line 7 of the contact file is not UTF-8 text."},
        BadFile{"otherCharset",
                "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=KOI8-R;ENCODING=QUOTED-PRINTABLE:=C1\r\n"
                "END:VCARD\r\n",
                "Contact card 1 (line 3) uses a character set"},
        BadFile{"tooManyProperties", manyProperties(),
                "Contact card 1 (line 1) has more than 1,000"},
        BadFile{"calendar", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n",
                "Line 1 of the contact file begins something"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(VcardBadFiles, AFileAboveSixtyFourMiBIsRefused) {
    const QByteArray big(VcardParser::kMaxFileBytes + 1, '\n');
    EXPECT_THROW(VcardParser::parse(big), VcardError);
}

} // namespace

} // namespace test_vcard_cards
