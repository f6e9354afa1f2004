// Content lines of contact-card text: unfolding and folding, groups and
// parameters with quotes and caret escapes, value escaping, quoted-printable
// soft breaks, and the errors that name their line.
#include "vcard/VcardError.h"
#include "vcard/VcardLineReader.h"
#include "vcard/VcardLineWriter.h"
#include "vcard/VcardValueText.h"

#include <QList>

#include "QStringPrinting.h"

#include <gtest/gtest.h>

namespace test_vcard_lines {

namespace {

using namespace tvmcore;

// The view ends at the terminating zero of the literal, so a case with a zero byte inside needs a
// QByteArray instead.
std::vector<ContentLine> read(const char *text) {
    return VcardLineReader::read(QByteArrayView(text));
}

// Returns an empty string when the text is read without an error, so callers must check for that
// before they look at the message.
QString errorOf(QByteArrayView text) {
    try {
        VcardLineReader::read(text);
    } catch (const VcardError &e) {
        return e.message();
    }
    return {};
}

TEST(VcardLines, UnfoldsContinuationsAfterCrlfOrLfWithASpaceOrTab) {
    const auto lines = read("BEGIN:VCARD\r\nNOTE:one\r\n  two\n\tthree\nFN:Ada\r\n\r\nEND:VCARD");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].name, QStringLiteral("NOTE"));
    EXPECT_EQ(lines[1].value, QStringLiteral("one twothree"));
    EXPECT_EQ(lines[1].lineNumber, 2);
    EXPECT_EQ(lines[2].lineNumber, 5);
    EXPECT_EQ(lines[3].name, QStringLiteral("END"));
}

TEST(VcardLines, ReadsGroupsNamesAndParametersAsWritten) {
    // Names are turned to capitals but values keep their case. Quotes protect the colon, semicolon
    // and comma, so X-Label has one value while type has two. Of the caret pairs, ^n, ^' and ^^
    // are decoded and the unknown ^x is left as it is.
    const auto lines = read("item1.email;type=INTERNET,pref;X-Label=\"Home: main; one, two\";"
                            "x-caret=a^nb^'c^^d^x:ada@example.org\n"
                            "TEL;HOME;VOICE:+1 555\n");
    ASSERT_EQ(lines.size(), 2u);
    const ContentLine &email = lines[0];
    EXPECT_EQ(email.group, QStringLiteral("item1"));
    EXPECT_EQ(email.name, QStringLiteral("EMAIL"));
    ASSERT_EQ(email.parameters.size(), 3u);
    EXPECT_EQ(email.parameters[0].name, QStringLiteral("TYPE"));
    EXPECT_EQ(email.parameters[0].values,
              (std::vector<QString>{QStringLiteral("INTERNET"), QStringLiteral("pref")}));
    EXPECT_EQ(email.parameter(u"X-LABEL")->values,
              std::vector<QString>{QStringLiteral("Home: main; one, two")});
    EXPECT_EQ(email.parameter(u"X-CARET")->values,
              std::vector<QString>{QStringLiteral("a\nb\"c^d^x")});
    EXPECT_EQ(email.value, QStringLiteral("ada@example.org"));
    // vCard 3.0 bare type values are parameters without values.
    ASSERT_EQ(lines[1].parameters.size(), 2u);
    EXPECT_EQ(lines[1].parameters[0].name, QStringLiteral("HOME"));
    EXPECT_TRUE(lines[1].parameters[0].values.empty());
    EXPECT_EQ(lines[1].value, QStringLiteral("+1 555"));
}

TEST(VcardLines, JoinsQuotedPrintableSoftBreaks) {
    // A final = is dropped and the next line is joined as it stands, so "and more=" followed by
    // "=0D=0Aend" gives "and more=0D=0Aend". The value stays encoded at this stage; decoding is a
    // separate step.
    const auto lines = read("NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:caf=C3=A9 =\r\n"
                            "and more=\r\n"
                            "=0D=0Aend\r\n"
                            "FN:x=\r\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].value, QStringLiteral("caf=C3=A9 and more=0D=0Aend"));
    EXPECT_EQ(QString::fromUtf8(*VcardValueText::fromQuotedPrintable(lines[0].value)),
              QStringLiteral("café and more\r\nend"));
    EXPECT_EQ(lines[1].value, QStringLiteral("x=")) << "no soft break without the encoding";
    // An escape that is cut short or has a digit that is not hexadecimal makes the whole decoding
    // fail, with no partial result.
    EXPECT_FALSE(VcardValueText::fromQuotedPrintable(u"bad=4"));
    EXPECT_FALSE(VcardValueText::fromQuotedPrintable(u"bad=G1"));
}

// The text is a byte array so that a row can contain invalid UTF-8; the line is the number the
// message must begin with, counted from 1.
struct BadText {
    const char *name;
    QByteArray text;
    int line;
};

class VcardLineErrors : public testing::TestWithParam<BadText> {};

TEST_P(VcardLineErrors, NameTheLineAndNeverItsContent) {
    const QString message = errorOf(GetParam().text);
    ASSERT_FALSE(message.isEmpty());
    EXPECT_TRUE(message.startsWith(QStringLiteral("Line %1 ").arg(GetParam().line)))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Secretname")));
}

// The noName row has a blank line before the fault and expects 3, so blank lines count even though
// they yield no entry. In tooLong the value alone is 8 MiB, and the name comes on top of that.
INSTANTIATE_TEST_SUITE_P(
    Table, VcardLineErrors,
    testing::Values(BadText{"notUtf8", QByteArray("BEGIN:VCARD\nFN:Secretname\xff\n"), 2},
                    BadText{"noValue", QByteArray("BEGIN:VCARD\nFN;Secretname\n"), 2},
                    BadText{"noName", QByteArray("BEGIN:VCARD\n\n:Secretname\n"), 3},
                    BadText{"openQuote", QByteArray("X;A=\"Secretname:x\n"), 1},
                    BadText{"nameless", QByteArray("FN;=x:Secretname\n"), 1},
                    BadText{"tooLong", "NOTE:" + QByteArray(8 * 1024 * 1024, 'a') + "\n", 1}),
    [](const auto &info) { return std::string(info.param.name); });

struct Escaping {
    const char *text;
    const char *escaped;
};

class VcardEscaping : public testing::TestWithParam<Escaping> {};

// Both kinds of line break are escaped as \n, so CRLF can't be restored; the expected text is
// normalised to LF before the comparison.
TEST_P(VcardEscaping, TextRoundTrips) {
    const QString text = QString::fromUtf8(GetParam().text);
    const QString escaped = VcardValueText::escape(text);
    EXPECT_EQ(escaped, QString::fromUtf8(GetParam().escaped));
    EXPECT_EQ(VcardValueText::unescape(escaped),
              QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

INSTANTIATE_TEST_SUITE_P(Table, VcardEscaping,
                         testing::Values(Escaping{"plain", "plain"}, Escaping{"a,b;c", "a\\,b\\;c"},
                                         Escaping{"back\\slash", "back\\\\slash"},
                                         Escaping{"two\nlines\r\nthree", "two\\nlines\\nthree"},
                                         Escaping{"ünï ☃", "ünï ☃"}));

TEST(VcardValues, SplitsComponentsWhereTheSeparatorIsNotEscaped) {
    // Splitting also removes the escapes from each part. The doubled separator gives an empty part
    // in the middle and the final one an empty part at the end, five in all.
    EXPECT_EQ(VcardValueText::split(u"Lovelace;Ada\\;Augusta;;Countess\\, Dr.;", u';'),
              (std::vector<QString>{QStringLiteral("Lovelace"), QStringLiteral("Ada;Augusta"),
                                    QString(), QStringLiteral("Countess, Dr."), QString()}));
    // The text is a\\,b: the first backslash escapes the second, so the comma is a real separator.
    // Looking only at the character before the comma would get this wrong.
    EXPECT_EQ(VcardValueText::split(u"a\\\\,b", u','),
              (std::vector<QString>{QStringLiteral("a\\"), QStringLiteral("b")}));
    const std::vector<QString> parts{QStringLiteral("x;y"), QStringLiteral("z,w\n")};
    EXPECT_EQ(VcardValueText::split(VcardValueText::join(parts, u';'), u';'), parts);
}

// A colon is dealt with by quoting the value, but a double quote can't appear inside quotes and
// becomes ^'. A caret is doubled so that it isn't read as the start of an escape.
TEST(VcardLines, ParameterValuesAreQuotedAndCaretedAsNeeded) {
    EXPECT_EQ(VcardValueText::parameterValue(u"home"), QStringLiteral("home"));
    EXPECT_EQ(VcardValueText::parameterValue(u"a:b"), QStringLiteral("\"a:b\""));
    EXPECT_EQ(VcardValueText::parameterValue(u"say \"hi\"\n^"), QStringLiteral("say ^'hi^'^n^^"));
}

TEST(VcardLines, WrittenLinesFoldWithinSeventyFiveOctetsAndReadBackEqual) {
    // Three-byte characters put fold points inside a sequence unless the
    // writer backs up.
    for (const int prefix : {0, 1, 2, 3, 50}) {
        SCOPED_TRACE(prefix);
        // The value is given already escaped, since lines carry raw values: the backslash and n
        // must come back as two characters. The name is in capitals because the reader would
        // change it otherwise.
        ContentLine line{
            .group = QStringLiteral("g1"),
            .name = QStringLiteral("NOTE"),
            .parameters = {{.name = QStringLiteral("LANGUAGE"), .values = {QStringLiteral("de")}},
                           {.name = QStringLiteral("X-LABEL"),
                            .values = {QStringLiteral("one, two: \"three\""),
                                       QStringLiteral("^n")}}},
            .value =
                QString(prefix, u'x') + QString(90, QChar(0x2603)) + QStringLiteral("\\n😀 end")};
        VcardLineWriter writer;
        writer.write(line);
        const QByteArray text = writer.text();
        ASSERT_TRUE(text.endsWith("\r\n"));
        // Taking off the last CRLF avoids an empty piece at the end. The other pieces still have
        // their CR, which doesn't count towards the limit.
        for (const QByteArray &physical : text.chopped(2).split('\n')) {
            const QByteArray bytes = physical.endsWith('\r') ? physical.chopped(1) : physical;
            EXPECT_LE(bytes.size(), VcardLineWriter::kFoldOctets);
            // A sequence cut in two would decode to replacement characters and encode to different
            // bytes.
            EXPECT_TRUE(QString::fromUtf8(bytes).toUtf8() == bytes) << "whole characters";
        }
        const std::vector<ContentLine> back = VcardLineReader::read(text);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].group, line.group);
        EXPECT_EQ(back[0].name, line.name);
        EXPECT_EQ(back[0].value, line.value);
        ASSERT_EQ(back[0].parameters.size(), 2u);
        // The value ^n is a caret and a letter here, so it only returns intact if the caret was
        // doubled when written; otherwise it would be read as a line break.
        EXPECT_EQ(back[0].parameters[1].values, line.parameters[1].values);
    }
}

} // namespace

} // namespace test_vcard_lines
