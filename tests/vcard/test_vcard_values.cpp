// Value semantics of the contact card model: text forms, the blank card, and
// the comparisons that tell look-alike values apart.
#include "ffi/api/types/Secret.h"
#include "ffi/api/vcard/Vcard.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace test_vcard_values {

namespace {

// One row of a text-form table. textOf runs while the row is being built, so the test body only
// compares a finished string with a literal.
struct TextCase {
    QString actual;
    const char *expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const TextCase &row, std::ostream *os) {
    *os << row.expected;
}

class TextForms : public testing::TestWithParam<TextCase> {};

TEST_P(TextForms, Match) {
    // toStdString converts to UTF-8 and gives a std::string, so the comparison with the char
    // pointer is by content and not by address.
    EXPECT_EQ(GetParam().actual.toStdString(), GetParam().expected);
}

// friend and float are C++ keywords, so their enumerators end in an underscore. The text form
// drops it: RelatedType::friend_ prints as RelatedType.friend and ValueType::float_ as
// ValueType.float.
INSTANTIATE_TEST_SUITE_P(
    Enumerations, TextForms,
    testing::Values(TextCase{textOf(Kind::org), "Kind.org"},
                    TextCase{textOf(Kind::location), "Kind.location"},
                    TextCase{textOf(TelephoneType::textPhone), "TelephoneType.textPhone"},
                    TextCase{textOf(RelatedType::coWorker), "RelatedType.coWorker"},
                    TextCase{textOf(RelatedType::friend_), "RelatedType.friend"},
                    TextCase{textOf(RelatedType::emergency), "RelatedType.emergency"},
                    TextCase{textOf(Sex::notApplicable), "Sex.notApplicable"},
                    TextCase{textOf(TextListDelimiter::semiColon), "TextListDelimiter.semiColon"},
                    TextCase{textOf(ValueType::float_), "ValueType.float"},
                    TextCase{textOf(ValueType::languageTag), "ValueType.languageTag"}));

// A variant without fields prints empty parentheses, an unnamed payload prints as field0, and the
// utcOffset parameter names its three numbers. Nested unions and enumerations print their own text
// form, while property structures and CalendarDate print only as an Instance of their type. Lists
// stand in square brackets, texts carry no quotes, and 2.0 keeps its decimal. Unlike friend_, the
// extension_ variant keeps its underscore.
INSTANTIATE_TEST_SUITE_P(
    Unions, TextForms,
    testing::Values(
        TextCase{textOf(TypeParameter(TypeParameter_Home{})), "TypeParameter.home()"},
        TextCase{textOf(TypeParameter(TypeParameter_Telephone{TelephoneType::cell})),
                 "TypeParameter.telephone(field0: TelephoneType.cell)"},
        TextCase{textOf(TypeParameter(TypeParameter_Related{RelatedType::coWorker})),
                 "TypeParameter.related(field0: RelatedType.coWorker)"},
        TextCase{textOf(TypeParameter(TypeParameter_Extension_{"home page"})),
                 "TypeParameter.extension_(field0: home page)"},
        TextCase{textOf(TimeZoneParameter(TimeZoneParameter_UtcOffset{-5, -30, 0})),
                 "TimeZoneParameter.utcOffset(hours: -5, minutes: -30, seconds: 0)"},
        TextCase{textOf(TimeZoneParameter(TimeZoneParameter_Text{"Europe/Oslo"})),
                 "TimeZoneParameter.text(field0: Europe/Oslo)"},
        TextCase{textOf(TimeZoneProperty(TimeZoneProperty_UtcOffset{})),
                 "TimeZoneProperty.utcOffset(field0: Instance of 'UtcOffsetProperty')"},
        TextCase{textOf(TextOrUriProperty(TextOrUriProperty_Uri{})),
                 "TextOrUriProperty.uri(field0: Instance of 'UriProperty')"},
        TextCase{textOf(DateTimeOrTextProperty(DateTimeOrTextProperty_DateTime{})),
                 "DateTimeOrTextProperty.dateTime(field0: Instance of 'DateAndOrTimeProperty')"},
        TextCase{textOf(DateAndOrTime(DateAndOrTime_DateTime{"2026-03-01T09:30:00.250Z"})),
                 "DateAndOrTime.dateTime(field0: 2026-03-01T09:30:00.250Z)"},
        TextCase{textOf(AnyProperty(AnyProperty_Integer{{1, -2}})),
                 "AnyProperty.integer(field0: [1, -2])"},
        TextCase{textOf(AnyProperty(AnyProperty_Float{{1.5, 2.0}})),
                 "AnyProperty.float(field0: [1.5, 2.0])"},
        TextCase{textOf(AnyProperty(AnyProperty_Timestamp{})), "AnyProperty.timestamp(field0: [])"},
        TextCase{textOf(AnyProperty(AnyProperty_DateAndOrTime{{DateAndOrTime_Date{}}})),
                 "AnyProperty.dateAndOrTime(field0: [DateAndOrTime.date(field0: Instance of "
                 "'CalendarDate')])"}));

} // namespace

TEST(VcardValues, KindHasANameAndATextForm) {
    // The route that creates a contact carries the name, the one that shows it the text form.
    EXPECT_EQ(tvm::enumName(Kind::org), "org");
    EXPECT_EQ(textOf(Kind::org), "Kind.org");
    // Names stand in index order, since enumIndex picks the entry: individual is 0 and location is
    // 3. A new kind needs its name at its own index and a larger array size.
    const std::array<const char *, 4> names = {"individual", "group", "org", "location"};
    for (const Kind kind : tvm::enumValues<Kind>())
        EXPECT_EQ(tvm::enumName(kind), names[size_t(tvm::enumIndex(kind))]);
}

TEST(VcardValues, BlankCardHoldsOnlyItsKind) {
    const Vcard blank = Vcard::blank(Kind::location);
    // Stops the test if the kind is missing, because the next lines dereference the optional.
    ASSERT_TRUE(blank.kind.has_value());
    EXPECT_EQ(blank.kind->value, Kind::location);
    EXPECT_FALSE(blank.kind->group.has_value());
    EXPECT_FALSE(blank.kind->parameters.has_value());

    Vcard onlyKind;
    onlyKind.kind = KindProperty{.value = Kind::location};
    // Equality with a card that had nothing but its kind set stands in for a separate check of
    // each remaining field.
    EXPECT_EQ(blank, onlyKind);
    // Equal cards must hash alike, or a hashed container could hold both as different keys.
    EXPECT_EQ(qHash(blank), qHash(onlyKind));
    EXPECT_NE(blank, Vcard::blank(Kind::individual));
    // A default card has no kind at all, so even the blank card differs from it.
    EXPECT_NE(blank, Vcard{});
}

// The contact form edits a copy of the card taken out of the secret; the
// secret it came from keeps its card.
TEST(VcardValues, EditingACardLeavesTheContactItCameFrom) {
    const Secret original(Secret_Contact{.vcard = Vcard::blank(Kind::individual)});
    // Dereferencing vcard copies the whole card into a local, and the edits below work on that
    // copy.
    Vcard card = *original.as<Secret_Contact>()->vcard;
    card.address.push_back({.value = {.locality = "Oslo"}});
    card.address[0].value.postalCode = "0150";
    // The optional has to hold a Parameters before the next statement reaches through it; using ->
    // on an empty optional is undefined behaviour.
    card.address[0].parameters = Parameters{};
    card.address[0].parameters->types =
        std::vector<TypeParameter>{TypeParameter_Extension_{"Home"}};
    const Secret edited(Secret_Contact{.vcard = card});

    // An address here would mean that the edits had reached the card held by the first secret.
    EXPECT_TRUE(original.as<Secret_Contact>()->vcard->address.empty());
    EXPECT_NE(edited, original);
    // The other address parts stay at their defaults on both sides. The outer parentheses keep the
    // commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(edited.as<Secret_Contact>()->vcard->address[0].value,
              (DeliveryAddress{.locality = "Oslo", .postalCode = "0150"}));
}

namespace {

// One row of the comparison table. The two functions hide the type of the values, so a single
// vector can hold pairs of unions, dates, offsets and properties.
struct PairCase {
    const char *what;
    bool equal;
    // Kept apart from compare so that the test can take hashes only for pairs meant to be equal.
    std::function<std::pair<size_t, size_t>()> hashes;
    std::function<bool()> compare;
};

// Both values deduce one T, so the caller has to wrap a variant in its union type: Home and Work
// can only meet as TypeParameter. The lambdas capture copies, which keeps a row valid after the
// arguments are gone.
template <typename T> PairCase pairCase(const char *what, bool equal, T a, T b) {
    return {what, equal,
            [a, b] {
                return std::pair{qHash(a), qHash(b)};
            },
            [a, b] { return a == b; }};
}

} // namespace

TEST(VcardValues, LookAlikesCompareByEveryField) {
    // Base value for two rows that each change one number: the last of the time from 1 to 2, or
    // the last of the offset from 0 to 1.
    const TimeOffset evening{{23, 59, 58, 1}, {-5, -30, 0}};
    // The rows marked false are pairs that a looser comparison would merge. Month texts count as
    // written, so 3 and 03 differ; integer 1 and float 1.0 differ by variant; an absent list
    // differs from an empty one. An offset carries its sign in each part, so the opposite of 5,
    // 30, 0 is -5, -30, 0.
    const std::vector<PairCase> rows = {
        pairCase("fax as a telephone type and as free text", false,
                 TypeParameter(TypeParameter_Telephone{TelephoneType::fax}),
                 TypeParameter(TypeParameter_Extension_{"fax"})),
        pairCase("free-text TYPE values differ by case", false,
                 TypeParameter(TypeParameter_Extension_{"Fax"}),
                 TypeParameter(TypeParameter_Extension_{"fax"})),
        pairCase("home is home", true, TypeParameter(TypeParameter_Home{}),
                 TypeParameter(TypeParameter_Home{})),
        pairCase("home is not work", false, TypeParameter(TypeParameter_Home{}),
                 TypeParameter(TypeParameter_Work{})),
        pairCase("month texts 3 and 03", false, CalendarDate{2024, "3", 9},
                 CalendarDate{2024, "03", 9}),
        pairCase("time offsets differing below the second", false, evening,
                 TimeOffset{{23, 59, 58, 2}, {-5, -30, 0}}),
        pairCase("time offsets differing in the offset's seconds", false, evening,
                 TimeOffset{{23, 59, 58, 1}, {-5, -30, 1}}),
        pairCase("offsets of opposite sign", false, UtcOffsetHms{5, 30, 0},
                 UtcOffsetHms{-5, -30, 0}),
        pairCase("integer lists built apart", true, AnyProperty(AnyProperty_Integer{{1, 2}}),
                 AnyProperty(AnyProperty_Integer{{1, 2}})),
        pairCase("integer and float of the same number", false,
                 AnyProperty(AnyProperty_Integer{{1}}), AnyProperty(AnyProperty_Float{{1.0}})),
        pairCase("empty parameter sets", true, Parameters{}, Parameters{}),
        pairCase("absent and empty TYPE lists", false, Parameters{},
                 Parameters{.types = std::vector<TypeParameter>{}}),
        pairCase("comma and semicolon lists", false, TextListProperty{.value = {"a", "b"}},
                 TextListProperty{.value = {"a", "b"}, .delimiter = TextListDelimiter::semiColon}),
        pairCase("extension without a value and with an empty text", false,
                 ExtensionProperty{.name = "X-A"},
                 ExtensionProperty{.name = "X-A", .value = AnyProperty_Text{}}),
        pairCase("text and uri holding the same property", false,
                 TextOrUriProperty(TextOrUriProperty_Text{{.value = "x"}}),
                 TextOrUriProperty(TextOrUriProperty_Uri{{.value = "x"}})),
        pairCase("time zone by offset property and by text", false,
                 TimeZoneProperty(TimeZoneProperty_UtcOffset{}),
                 TimeZoneProperty(TimeZoneProperty_Text{})),
    };
    for (const PairCase &row : rows) {
        // The row's text goes into the message because all rows fail on this same line.
        EXPECT_EQ(row.compare(), row.equal) << row.what;
        // Unequal values may share a hash by chance, so only equal pairs are held to a rule about
        // hashes.
        if (row.equal) {
            const auto [a, b] = row.hashes();
            EXPECT_EQ(a, b) << row.what;
        }
    }
}

} // namespace test_vcard_values
