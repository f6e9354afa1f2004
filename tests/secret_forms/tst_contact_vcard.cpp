// The contact form's card without widgets: which sections a kind shows, how
// the values the sections publish become the card again (only the managed
// properties of the shown sections; the rest as stored), the dates of the
// occasion section, and the TYPE helper of the list sections.
#include "ContactCards.h"
#include "TestSupport.h"

#include "ffi/api/vcard/Vcard.h"
#include "secret_forms/contact/ContactListUtils.h"
#include "secret_forms/contact/ContactVcard.h"

#include <QTest>

#include "TestEntries.h"

namespace tst_contact_vcard {

namespace {

using tvmtest::Occasion;
using tvmtest::tel;
using tvmtest::text;

using Values = FormWidgetState::FormData;

// Wraps the rows of a list section as one variant, the shape in which such a section's value sits
// in the form data. Each item is expected to be an entry variant already.
QVariant list(QVariantList items) {
    return QVariant(std::move(items));
}
// Shorthand for a list section that publishes a single row; the entry may still be an empty one
// that rebuilding has to drop.
template <typename T> QVariant one(T entry) {
    return list({entryVariant(std::move(entry))});
}

AddressProperty address(DeliveryAddress value) {
    return AddressProperty{.value = std::move(value)};
}
// The parts are stored as given, so `{}` (no parts) and `{""}` (one empty part) stay different
// values. The company row of `rebuild_data` depends on that difference.
TextListProperty company(std::vector<QString> parts) {
    return TextListProperty{.value = std::move(parts), .delimiter = TextListDelimiter::semiColon};
}
DateTimeOrTextProperty dateOf(DateAndOrTime value) {
    return DateTimeOrTextProperty(
        DateTimeOrTextProperty_DateTime{DateAndOrTimeProperty{.value = {std::move(value)}}});
}
// The month is text and the day a number narrowed to `uint8_t`. An empty month with day 0 builds a
// date of which only the year is known.
DateTimeOrTextProperty calendarDate(int year, const QString &month, int day) {
    return dateOf(DateAndOrTime(DateAndOrTime_Date{CalendarDate{year, month, uint8_t(day)}}));
}
// The text sits inside the date alternative here, whether or not it can be parsed as a date.
// `textDate` below fills the outer text alternative instead, so the same string gives two unequal
// properties.
DateTimeOrTextProperty dateTimeText(const QString &text) {
    return dateOf(DateAndOrTime(DateAndOrTime_DateTime{text}));
}
DateTimeOrTextProperty textDate(const QString &text) {
    return DateTimeOrTextProperty(DateTimeOrTextProperty_Text{TextProperty{.value = text}});
}

// A stored card with something in every property the form may touch, and in
// some it never does.
Vcard storedCard(Kind kind) {
    // Properties are filled in whatever the kind, so a group also gets a birthday and an
    // individual a member. Those extras show whether a save leaves alone what the kind's sections
    // don't manage.
    Vcard card = Vcard::blank(kind);
    card.formattedName = {text("Old name")};
    card.nickname = {text("Addy")};
    card.photo = {TextOrUriProperty(TextOrUriProperty_Uri{UriProperty{.value = "data:image/png;base64,AA"}})};
    card.note = {text("met at the fair")};
    card.uid = TextOrUriProperty(TextOrUriProperty_Uri{UriProperty{.value = "urn:uuid:1234"}});
    // A default extension is enough, since the tests only need the list to come back equal to what
    // was stored.
    card.extensions = {ExtensionProperty{}};
    card.bday = calendarDate(1985, "03", 15);
    card.title = {text("Engineer")};
    card.key = {tel("PGP KEY")};
    card.org = {company({"Acme"})};
    card.tel = {tel("+44 1")};
    card.member = {UriProperty{.value = "urn:tvm:member:abc"}};
    return card;
}

} // namespace

class ContactVcardTest : public QObject {
    Q_OBJECT

private slots:
    void sectionsPerKind() {
        using S = ContactSection;
        // Both the sections and their order are compared here, so reordering them in
        // `contactSectionsOf` fails these two checks.
        QCOMPARE(contactSectionsOf(Kind::group), (std::vector<S>{S::general, S::members}));
        QCOMPARE(contactSectionsOf(Kind::location),
                 (std::vector<S>{S::general, S::location, S::address}));
        // Only the number of sections is pinned for these two kinds; adding or removing one means
        // updating the count.
        QCOMPARE(contactSectionsOf(Kind::org).size(), size_t(4));
        QCOMPARE(contactSectionsOf(Kind::individual).size(), size_t(7));
        QVERIFY(!showsSection(Kind::individual, S::members));
        // A value with no section list must throw rather than yield an empty list, which would
        // look like a form without sections.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, contactSectionsOf(static_cast<Kind>(9)));
    }

    void rebuild_data() {
        // Each row streams its values in the order of these columns, and QtTest needs the exact
        // column type. That is why rows spell out `std::optional<Vcard>(stored)` instead of
        // passing a plain `Vcard`.
        QTest::addColumn<std::optional<Vcard>>("stored");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Values>("values");
        QTest::addColumn<Vcard>("expected");

        {
            // The empty default entries of a new card are dropped.
            Vcard expected = Vcard::blank(Kind::individual);
            expected.formattedName = {text("Ada")};
            QTest::newRow("new individual, name only")
                << std::optional<Vcard>() << Kind::individual
                << Values{{"name", "Ada"},
                          {"nickname", one(text(""))},
                          {"tel", one(tel(""))},
                          {"email", one(text(""))},
                          {"bday", QString()},
                          {"anniversary", QString()}}
                << expected;
        }
        {
            // Kind, photo, notes, UID and extensions are no section's; the
            // untouched birthday is written back as stored.
            const Vcard stored = storedCard(Kind::individual);
            Vcard expected = stored;
            expected.formattedName = {text("Ada")};
            expected.nickname = {text("Addy")};
            // Title, key, org and tel are shown for an individual but have no entry in this row's
            // values. A shown property without a published value is cleared, not kept.
            expected.title = {};
            expected.key = {};
            expected.org = {};
            expected.tel = {};
            // The form kind differs from the stored one: the card was built as an individual and
            // is saved with the sections of an organisation. The kind only selects what is
            // managed, and the card keeps its own.
            QTest::newRow("edit keeps what no section edits")
                << std::optional<Vcard>(stored) << Kind::org
                << Values{{"name", "Ada"}} << [&] {
                       // An organisation shows no nickname, occasion, title or key.
                       Vcard e = stored;
                       e.formattedName = {text("Ada")};
                       // The phone is the one list cleared here, as its section is shown but
                       // publishes nothing. The stored company "Acme" stays, so org isn't managed
                       // for this kind.
                       e.tel = {};
                       return e;
                   }();
            // The birthday cell publishes the seed made from the stored value, as an untouched
            // cell would. The result must be the original calendar date, not a date-time text made
            // from it.
            QTest::newRow("individual edit with the stored birthday seed")
                << std::optional<Vcard>(stored) << Kind::individual
                << Values{{"name", "Ada"},
                          {"nickname", one(text("Addy"))},
                          {"bday", occasionSeed(stored.bday)},
                          {"anniversary", QString()}}
                << expected;
        }
        {
            Vcard stored = Vcard::blank(Kind::individual);
            Vcard expected = stored;
            expected.formattedName = {text("Ada")};
            expected.tel = {tel("+44 2")};
            QTest::newRow("of two tels the empty one is dropped")
                << std::optional<Vcard>(stored) << Kind::individual
                << Values{{"name", "Ada"},
                          {"tel", list({entryVariant(tel("")),
                                        entryVariant(tel("+44 2"))})}}
                << expected;
        }
        {
            Vcard expected = Vcard::blank(Kind::location);
            expected.formattedName = {text("Depot")};
            expected.address = {address(DeliveryAddress{.countryName = "France"})};
            expected.geo = {UriProperty{.value = "geo:48.85,2.35"}};
            // A street holding only empty text counts as no content, so the first address goes.
            // One filled field, here the country, is enough to keep the second.
            QTest::newRow("empty address dropped, country-only kept")
                << std::optional<Vcard>() << Kind::location
                << Values{{"name", "Depot"},
                          {"address",
                           list({entryVariant(address(DeliveryAddress{.streetAddress = ""})),
                                 entryVariant(
                                     address(DeliveryAddress{.countryName = "France"}))})},
                          {"geo", one(UriProperty{.value = "geo:48.85,2.35"})}}
                << expected;
        }
        {
            Vcard expected = Vcard::blank(Kind::individual);
            expected.formattedName = {text("Ada")};
            expected.org = {company({""})};
            // A company is judged by its number of parts, not by their text: one empty part stays,
            // no parts are dropped.
            QTest::newRow("company [\"\"] kept, [] dropped")
                << std::optional<Vcard>() << Kind::individual
                << Values{{"name", "Ada"},
                          {"org", list({entryVariant(company({""})),
                                        entryVariant(company({}))})}}
                << expected;
        }
        {
            // A group saves its members; its kind's other properties stay.
            const Vcard stored = storedCard(Kind::group);
            Vcard expected = stored;
            expected.formattedName = {text("Team")};
            expected.member = {UriProperty{.value = "urn:tvm:member:def"}};
            // The stored member "abc" is replaced, not merged with the new list, and the empty row
            // is dropped, leaving only "def". Nickname and phone have no published value either,
            // yet stay because a group doesn't manage them.
            QTest::newRow("group members replaced, the rest kept")
                << std::optional<Vcard>(stored) << Kind::group
                << Values{{"name", "Team"},
                          {"member", list({entryVariant(UriProperty{.value = ""}),
                                           entryVariant(
                                               UriProperty{.value = "urn:tvm:member:def"})})}}
                << expected;
        }
    }

    void rebuild() {
        QFETCH(std::optional<Vcard>, stored);
        QFETCH(Kind, kind);
        QFETCH(Values, values);
        QFETCH(Vcard, expected);
        const Vcard card = rebuildVcard(stored, kind, values);
        // The message prints both cards as text, so a failing row shows which property differs.
        QVERIFY2(card == expected, qPrintable(textOf(card) + "\n!=\n" + textOf(expected)));
    }

    // A stored birthday: what its cell shows, and what saving writes for
    // the cell left alone, set or cleared.
    void occasion_data() {
        QTest::addColumn<Occasion>("storedColumn");
        QTest::addColumn<QDate>("shown");
        // Two kinds of nothing must stay apart: `QVariant()` is invalid and means untouched, while
        // `QVariant(QString())` is valid and means cleared.
        QTest::addColumn<QVariant>("cell"); // an invalid variant: the cell left as seeded
        QTest::addColumn<Occasion>("savedColumn");

        using P = Occasion;
        const P date = calendarDate(1985, "03", 15);
        const P iso = dateTimeText("1990-07-01T00:00:00.000Z");
        // Inside this function the name hides the `text` helper, so a text property is built
        // through `textDate`.
        const P text = textDate("circa 1900");
        const P unparsed = dateTimeText("19850315T103000Z");
        const P yearOnly = calendarDate(1985, "", 0);
        // Midnight is given in UTC so that the saved text is the same in every time zone: 3
        // February 2001 becomes "2001-02-03T00:00:00.000Z".
        const QDateTime picked(QDate(2001, 2, 3), QTime(0, 0), Qt::UTC);
        const P pickedSaved = dateTimeText("2001-02-03T00:00:00.000Z");

        QTest::newRow("19850315 shown and kept") << date << QDate(1985, 3, 15) << QVariant() << date;
        QTest::newRow("ISO date-time shown and kept") << iso << QDate(1990, 7, 1) << QVariant() << iso;
        QTest::newRow("text variant kept") << text << QDate() << QVariant() << text;
        // The compact form with a time isn't shown as a date, but the stored text must survive a
        // save that doesn't touch the cell. Rebuilding from the shown date alone would lose it.
        QTest::newRow("unparsable text kept") << unparsed << QDate() << QVariant() << unparsed;
        QTest::newRow("year only kept") << yearOnly << QDate() << QVariant() << yearOnly;
        // A picked day is saved as date-time text even where a calendar date was stored, so the
        // alternative changes along with the day.
        QTest::newRow("picked replaces") << date << QDate(1985, 3, 15) << QVariant(picked)
                                         << pickedSaved;
        QTest::newRow("cleared removes") << text << QDate() << QVariant(QString()) << P();
        QTest::newRow("new, picked") << P() << QDate() << QVariant(picked) << pickedSaved;
        QTest::newRow("new, untouched") << P() << QDate() << QVariant() << P();
    }

    void occasion() {
        QFETCH(Occasion, storedColumn);
        const std::optional<DateTimeOrTextProperty> stored = storedColumn.value;
        QFETCH(QDate, shown);
        QFETCH(QVariant, cell);
        QFETCH(Occasion, savedColumn);
        const std::optional<DateTimeOrTextProperty> saved = savedColumn.value;

        const std::optional<QDateTime> date = occasionDate(stored);
        // An absent date becomes the null `QDate`, which equals the `QDate()` of rows that show
        // nothing. The day is read in UTC, so the machine's time zone can't shift it.
        QCOMPARE(date ? date->toUTC().date() : QDate(), shown);

        Vcard card = Vcard::blank(Kind::individual);
        card.bday = stored;
        // An untouched cell publishes the seed of the stored value. If that seed is itself
        // invalid, the call below sends a null string instead, the same value as a cleared cell.
        const QVariant value = cell.isValid() ? cell : occasionSeed(stored);
        const Vcard result = rebuildVcard(card, Kind::individual,
                                          Values{{"name", "Ada"}, {"bday", value.isValid() ? value : QVariant(QString())}});
        QVERIFY2(result.bday == saved,
                 qPrintable(result.bday ? textOf(*result.bday) : QStringLiteral("none")));
    }

    void firstTypeParameter() {
        const TypeParameter work(TypeParameter_Work{});
        const TypeParameter home(TypeParameter_Home{});
        const TypeParameter fax(TypeParameter_Extension_{"fax"});

        // With no parameters at all, a new set holding just the given type is created.
        QCOMPARE(setFirstTypeParameter(std::nullopt, work).types,
                 std::optional(std::vector<TypeParameter>{work}));
        Parameters typeless{.language = "en"};
        const Parameters set = setFirstTypeParameter(typeless, work);
        QCOMPARE(set.types, std::optional(std::vector<TypeParameter>{work}));
        QCOMPARE(set.language, std::optional<QString>("en"));
        // Only the first type is replaced: [home, fax] with work gives [work, fax], and the
        // preference of 1 is untouched.
        Parameters two{.pref = 1, .types = std::vector<TypeParameter>{home, fax}};
        const Parameters replaced = setFirstTypeParameter(two, work);
        QCOMPARE(replaced.types, std::optional(std::vector<TypeParameter>{work, fax}));
        QCOMPARE(replaced.pref, std::optional<uint8_t>(1));
    }

    void listHelpers() {
        // The default is added only to an empty list, giving one row; a list of two stays at two.
        // The entry type is named because it can't be deduced from `{}`.
        QCOMPARE(toListWithDefault<TextProperty>({}, text("")).size(), size_t(1));
        QCOMPARE(toListWithDefault(std::vector{text("a"), text("b")}, text("")).size(), size_t(2));
        // The result is true only when the list is empty and the flag is set; either condition
        // alone isn't enough.
        QVERIFY(isListFieldEmptyForRender(std::vector<TextProperty>{}, true));
        QVERIFY(!isListFieldEmptyForRender(std::vector<TextProperty>{}, false));
        QVERIFY(!isListFieldEmptyForRender(std::vector{text("a")}, true));
    }
};

TVM_TEST_GUILESS_MAIN(ContactVcardTest)

} // namespace tst_contact_vcard
#include "tst_contact_vcard.moc"
