// Text helpers, date formatting, member URNs and catalogue-backed titles.
#include "model/FieldType.h"
#include "model/MemberUrn.h"
#include "model/StringExtension.h"
#include "model/TextHelpers.h"
#include "model/build/AppVersion.h"
#include "model/build/PackageData.h"

#include "l10n/AppLocalizations.h"
#include "l10n/lookupAppLocalizations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTest>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "TestEntries.h"

namespace tst_text_conversions {

namespace {
// U+1F600, two UTF-16 units.
const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");
// U+10428 DESERET SMALL LETTER LONG I, upper-cased U+10400.
const QString deseretSmall = QString::fromUtf8("\xF0\x90\x90\xA8");
const QString deseretCapital = QString::fromUtf8("\xF0\x90\x90\x80");
} // namespace

// Most tests are tables, run once per row. Some state belongs to the whole process and not to a
// test: the time zone set in initTestCase, the default QLocale, and the PackageData instance. A
// test that changes one of these can affect those that run after it.
class TextConversionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this slot once, before the first test.
    void initTestCase() {
        // Local time is UTC here, so that the formatted times are fixed.
        qputenv("TZ", "UTC");
        // Makes the C library read TZ again; without it a zone that was already loaded could stay
        // in use and shift the expected times.
        tzset();
    }

    // upperFirst changes the first character only, while sentence also lowers the rest: "hELLO
    // wORLD" gives "HELLO wORLD" and "Hello world".
    void caseHelpers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("upperFirst");
        QTest::addColumn<QString>("lowerFirst");
        QTest::addColumn<QString>("sentence");

        QTest::newRow("empty") << QString() << QString() << QString() << QString();
        QTest::newRow("words") << QStringLiteral("hELLO wORLD") << QStringLiteral("HELLO wORLD")
                               << QStringLiteral("hELLO wORLD") << QStringLiteral("Hello world");
        // e + combining acute accent: one grapheme cluster of two units.
        QTest::newRow("combining mark")
            << QStringLiteral("e\u0301cole") << QStringLiteral("E\u0301cole")
            << QStringLiteral("e\u0301cole") << QStringLiteral("E\u0301cole");
        // The first letter takes two UTF-16 units. Neither half has an upper case of its own, so
        // the helpers have to convert the pair as one character.
        QTest::newRow("surrogate pair")
            << deseretSmall + QStringLiteral("ab") << deseretCapital + QStringLiteral("ab")
            << deseretSmall + QStringLiteral("ab") << deseretCapital + QStringLiteral("ab");
    }

    void caseHelpers() {
        QFETCH(QString, text);
        QFETCH(QString, upperFirst);
        QFETCH(QString, lowerFirst);
        QFETCH(QString, sentence);
        QCOMPARE(StringExtension::upperCaseFirst(text), upperFirst);
        // The input is the upperFirst column, not text, so this checks that lowering undoes the
        // raising: "HELLO wORLD" becomes "hELLO wORLD".
        QCOMPARE(StringExtension::lowerCaseFirst(upperFirst), lowerFirst);
        QCOMPARE(StringExtension::sentenceCase(text), sentence);
    }

    // Lengths are UTF-16 units. shortName keeps at most the first eight; abbreviateAddress joins
    // the first five and the last five with dots, but returns the four-unit text whole. In the row
    // "pair at the end cuts" the eighth unit is the first half of the pair, so seven remain, and
    // the last five start with its second half, so "abcd" remains.
    void cutsByLength_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("abbreviated");

        QTest::newRow("short") << QStringLiteral("abcd") << QStringLiteral("abcd")
                               << QStringLiteral("abcd");
        // Eight units are fewer than five plus five, so the two ends overlap and "de" appears on
        // both sides of the dots.
        QTest::newRow("eight units") << QStringLiteral("abcdefgh") << QStringLiteral("abcdefgh")
                                     << QStringLiteral("abcde...defgh");
        QTest::newRow("nine units") << QStringLiteral("abcdefghi") << QStringLiteral("abcdefgh")
                                    << QStringLiteral("abcde...efghi");
        QTest::newRow("address") << QStringLiteral("0x8a67d6f4aae8165512774d63992623e10494c69f")
                                 << QStringLiteral("0x8a67d6") << QStringLiteral("0x8a6...4c69f");
        // A cut that falls inside a pair leaves the pair out whole.
        QTest::newRow("pair at the end cuts")
            << QStringLiteral("abcdefg") + smiley + QStringLiteral("abcd")
            << QStringLiteral("abcdefg") << QStringLiteral("abcde...abcd");
        // The pair fills units five and six. Five leading units would split it and stop at "abcd";
        // eight contain it whole and go on to "xy".
        QTest::newRow("pair at the start cut")
            << QStringLiteral("abcd") + smiley + QStringLiteral("xyz12345")
            << QStringLiteral("abcd") + smiley + QStringLiteral("xy")
            << QStringLiteral("abcd...12345");
    }

    void cutsByLength() {
        QFETCH(QString, text);
        QFETCH(QString, shortName);
        QFETCH(QString, abbreviated);
        QCOMPARE(StringExtension::shortName(text), shortName);
        QCOMPARE(abbreviateAddress(text), abbreviated);
    }

    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        // The double space yields an empty piece between the names, which adds no letter.
        QTest::newRow("two spaces") << QStringLiteral("Ada  Lovelace") << QStringLiteral("AL");
        // At most four pieces are used, so "e" is dropped.
        QTest::newRow("five words") << QStringLiteral("a b c d e") << QStringLiteral("ABCD");
        // The empty pieces count towards the four.
        QTest::newRow("leading spaces") << QStringLiteral("   x y") << QStringLiteral("X");
        QTest::newRow("empty") << QString() << QString();
        // An initial is a whole character, not one unit. The smiley has no upper case and stays as
        // it is; the second word shows that a pair is upper-cased too.
        QTest::newRow("pair first")
            << smiley + QStringLiteral("x ") + deseretSmall << smiley + deseretCapital;
    }

    void initials() {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(toInitialString(name), initials);
    }

    // Pieces are trimmed but empty ones are kept: the double comma leaves an empty third tag, so
    // the result has four entries.
    void tagsAreSplitAndTrimmed() {
        QCOMPARE(normalizeTags(QStringLiteral("a, b,,c ")),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(),
                              QStringLiteral("c")}));
    }

    void dateTimeInTheInterfaceLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("expected");
        // The day in the same numeric form as the forms show it, then the
        // language's own time, in the language's order.
        QTest::newRow("utc") << QStringLiteral("en_US") << QStringLiteral("2024-03-05T14:07:09Z")
                             << QStringLiteral("3/5/2024 2:07:09 PM");
        // 23:30 at two hours behind UTC is 01:30 on the next day, so the date moves as well. The
        // fraction of a second is not shown.
        QTest::newRow("offset to local")
            << QStringLiteral("en_US") << QStringLiteral("2024-03-05T23:30:00.250-02:00")
            << QStringLiteral("3/6/2024 1:30:00 AM");
        QTest::newRow("german") << QStringLiteral("de_DE") << QStringLiteral("2024-03-05T14:07:09Z")
                                << QStringLiteral("05.03.2024 14:07:09");
        QTest::newRow("japanese") << QStringLiteral("ja_JP") << QStringLiteral("2024-03-05T14:07:09Z")
                                  << QStringLiteral("2024/03/05 14:07:09");
    }

    void dateTimeInTheInterfaceLanguage() {
        QFETCH(QString, locale);
        QFETCH(QString, iso);
        QFETCH(QString, expected);
        // A default-constructed QLocale is a copy of the current default, kept here to be put
        // back.
        const QLocale previous;
        QLocale::setDefault(QLocale(locale));
        QString formatted = formatDateTime(iso);
        // Restored before the comparison, because a failing QCOMPARE returns from the function at
        // once and would leave the row's locale set for later tests.
        QLocale::setDefault(previous);
        // Newer locale data put a narrow no-break space before "AM".
        formatted.replace(QChar(0x202F), QLatin1Char(' '));
        QCOMPARE(formatted, expected);
    }

    // Text that is not a date is reported by an exception, not by an empty string, so callers with
    // unchecked input have to catch it.
    void dateTimeRejectsOtherTexts() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 formatDateTime(QStringLiteral("yesterday")));
    }

    void memberUrns_data() {
        QTest::addColumn<QString>("urn");
        QTest::addColumn<QString>("id"); // empty: no member

        const QString id = QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301");
        QTest::newRow("round trip") << toMemberUrn(QUuid::fromString(id)) << id;
        // Upper-case digits are accepted, and the id is written back in lower case.
        QTest::newRow("upper-case id") << QStringLiteral("urn:tvm:member:") + id.toUpper() << id;
        QTest::newRow("not a uuid") << QStringLiteral("urn:tvm:member:not-a-uuid") << QString();
        // Well formed, yet refused: the nil id never stands for a member.
        QTest::newRow("nil id") << QStringLiteral(
                                       "urn:tvm:member:00000000-0000-0000-0000-000000000000")
                                << QString();
        QTest::newRow("other urn") << QStringLiteral("urn:uuid:") + id << QString();
        // The prefix has to be at the very start, and in the next row nothing may follow the id.
        QTest::newRow("prefix inside") << QStringLiteral("x urn:tvm:member:") + id << QString();
        QTest::newRow("trailing text")
            << QStringLiteral("urn:tvm:member:") + id + QStringLiteral("0") << QString();
    }

    void memberUrns() {
        QFETCH(QString, urn);
        QFETCH(QString, id);
        const std::optional<QUuid> parsed = fromMemberUrn(urn);
        if (id.isEmpty()) {
            QVERIFY(!parsed.has_value());
        } else {
            QVERIFY(parsed.has_value());
            // QUuid writes braces by default, and the id column has none.
            QCOMPARE(parsed->toString(QUuid::WithoutBraces), id);
        }
        // Does not depend on the row: an id given in upper case still yields a lower-case URN, so
        // equal members get equal texts.
        QCOMPARE(
            toMemberUrn(QUuid::fromString(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"))),
            QStringLiteral("urn:tvm:member:3f2504e0-4f89-11d3-9a0c-0305e82c3301"));
    }

    void titlesComeFromTheCatalogue() {
        const auto english = lookupAppLocalizations(QStringLiteral("en"));
        // Refers to the object behind english, which therefore has to stay in scope as long as
        // messages is used.
        const AppLocalizations &messages = *english;
        QStringList titles;
        for (FieldType type :
             {FieldType::Note, FieldType::Password, FieldType::Link, FieldType::Attachment})
            titles << FieldTypeExtension::title(type, messages);
        QCOMPARE(titles, (QStringList{QStringLiteral("Note"), QStringLiteral("Password"),
                                      QStringLiteral("Link"), QStringLiteral("Attachment")}));
        // Takes no catalogue: this name is fixed text, unlike the title, which comes from the
        // messages.
        QCOMPARE(FieldTypeExtension::toString(FieldType::Attachment),
                 QStringLiteral("FieldType.Attachment"));

        // Has to come before the calls below, which take the name, version and build number from
        // this shared instance and not from arguments.
        PackageData::instance().initialize({QStringLiteral("Tolven Marrisca"),
                                            QStringLiteral("tolven-marrisca"),
                                            QStringLiteral("1.2.3"), QStringLiteral("45")});
        QCOMPARE(appVersion(messages), QStringLiteral("1.2.3 (build 45)"));
        QCOMPARE(appNameVersion(), QStringLiteral("Tolven Marrisca"));
        // A name passed in replaces the one from the package data.
        QCOMPARE(appNameVersion(QStringLiteral("Other")), QStringLiteral("Other"));
    }
};

TVM_TEST_GUILESS_MAIN(TextConversionsTest)

} // namespace tst_text_conversions
#include "tst_text_conversions.moc"
