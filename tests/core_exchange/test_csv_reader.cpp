// The strict CSV reader: what it reads, and how it names what it refuses.

#include "exchange/CsvReader.h"

#include <gtest/gtest.h>

namespace test_csv_reader {

using tvmcore::CsvReader;
using tvmcore::CsvTable;

namespace {

struct Good {
    const char *name;
    QByteArray input;
    QStringList header;
    std::vector<std::pair<int64_t, QStringList>> rows; // line, fields
};

class CsvReads : public ::testing::TestWithParam<Good> {};

TEST_P(CsvReads, FieldsAndLines) {
    const Good &c = GetParam();
    const CsvTable table = CsvReader::read(c.input);
    ASSERT_TRUE(table.problems.empty()) << CsvReader::describe(table.problems).toStdString();
    EXPECT_EQ(table.header, c.header);
    ASSERT_EQ(table.rows.size(), c.rows.size());
    for (size_t i = 0; i < c.rows.size(); ++i) {
        EXPECT_EQ(table.rows[i].line, c.rows[i].first) << "row " << i;
        EXPECT_EQ(table.rows[i].fields, c.rows[i].second) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CsvReads,
    ::testing::Values(Good{"QuotedCommaLineBreakAndDoubledQuote",
                           "a,b,c\n\"x, y\",\"one\ntwo\",\"say \"\"hi\"\"\"\nz,,\"\"\n",
                           {"a", "b", "c"},
                           {{2, {"x, y", "one\ntwo", "say \"hi\""}}, {4, {"z"}}}},
                      Good{"ByteOrderMarkAndCrLf",
                           "\xEF\xBB\xBFname,value\r\nk\xC3\xA9,\"v\r\nw\"\r\nlast,1",
                           {"name", "value"},
                           {{2, {QString::fromUtf8("k\xC3\xA9"), "v\r\nw"}}, {4, {"last", "1"}}}},
                      Good{"BlankLinesSkippedShortRowsNotPadded",
                           "\n\na,b,c\n\n1\n\r\n2,3\n",
                           {"a", "b", "c"},
                           {{5, {"1"}}, {7, {"2", "3"}}}},
                      Good{"EmptyFieldsAtTheEndAreNotHeld",
                           "a,b,c\nx,,\n,y,\"\"\n",
                           {"a", "b", "c"},
                           {{2, {"x"}}, {3, {"", "y"}}}},
                      Good{"QuotedEmptyLineIsARow", "a\n\"\"\n", {"a"}, {{2, {}}}},
                      Good{"ByteOrderMarkInsideAFieldIsKept",
                           "a\n\xEF\xBB\xBFx\n",
                           {"a"},
                           {{2, {QString(QChar(0xFEFF)) + u'x'}}}}),
    [](const auto &info) { return std::string(info.param.name); });

struct Bad {
    const char *name;
    QByteArray input;
    QString described; // CsvReader::describe of the problems
};

class CsvRefuses : public ::testing::TestWithParam<Bad> {};

TEST_P(CsvRefuses, NamesLineAndReason) {
    const Bad &c = GetParam();
    const CsvTable table = CsvReader::read(c.input);
    EXPECT_EQ(CsvReader::describe(table.problems), c.described);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CsvRefuses,
    ::testing::Values(
        Bad{"UnclosedQuote", "a,b\n1,2\n\"3,4\n5,6\n",
            "line 3: a quoted field is never closed, so nothing after it can be read"},
        Bad{"BadUtf8InRow3", "a,b\n1,2\n\xFF\xFE,2\n", "line 3: the text is not valid UTF-8"},
        Bad{"OverlongUtf8", "a\n\xC0\xAF\n", "line 2: the text is not valid UTF-8"},
        Bad{"ExtraField", "a,b\n1,2,3\n", "line 2: the row has 3 fields, the header 2"},
        Bad{"TextAfterClosingQuote", "a,b\n\"1\"x,2\n3,4\n",
            "line 2: text follows a closing quote"},
        Bad{"QuoteInsideUnquotedField", "a\nab\"c\n",
            "line 2: a quote inside a field that is not quoted"},
        Bad{"LoneCarriageReturn", "a,b\n1\r2,3\n", "line 2: a carriage return without a line feed"},
        Bad{"NulCharacter", QByteArray("a\nx\0y\n", 6), "line 2: a field holds a NUL character"},
        Bad{"LineCountedThroughQuotedBreaks", "a,b\n\"1\n2\n3\",4\n5,6,7\n",
            "line 5: the row has 3 fields, the header 2"},
        Bad{"FiveProblemsNamedTheOthersCounted", "a\n1,2\n1,2\n1,2\n1,2\n1,2\n1,2\n1,2\n",
            "line 2: the row has 2 fields, the header 1; line 3: the row has 2 fields, the "
            "header 1; line 4: the row has 2 fields, the header 1; line 5: the row has 2 "
            "fields, the header 1; line 6: the row has 2 fields, the header 1; and 2 more rows"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CsvFaultyRows, AreSkippedAndTheRowsAroundThemKept) {
    // Each faulty record is named once, by the line it begins on, and the
    // reading goes on with the line after it.
    const CsvTable table = CsvReader::read("a,b\n1,2\n\"x\"y,2\n3,4\n5,6,7\n\"8\n9\",10\n");
    EXPECT_FALSE(table.fatal);
    EXPECT_EQ(CsvReader::describe(table.problems),
              "line 3: text follows a closing quote; line 5: the row has 3 fields, the header 2");
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].fields, (QStringList{"1", "2"}));
    EXPECT_EQ(table.rows[1].line, 4);
    EXPECT_EQ(table.rows[2].line, 6);
    EXPECT_EQ(table.rows[2].fields, (QStringList{"8\n9", "10"}));
}

TEST(CsvFaultyRows, AFaultyHeaderRefusesTheFile) {
    for (const QByteArray &input : {QByteArray("\"a\"b,c\n1,2\n"), QByteArray("a,\xFF\n1,2\n")}) {
        const CsvTable table = CsvReader::read(input);
        ASSERT_TRUE(table.fatal) << input.toStdString();
        EXPECT_EQ(table.fatal->line, 1);
        EXPECT_TRUE(table.rows.empty());
        EXPECT_TRUE(table.problems.empty());
    }
}

struct Escaped {
    const char *name;
    QByteArray input;
    QStringList fields; // of the one row
    bool escaped;       // whether the strict reading refuses it
};

class CsvBackslashEscapes : public ::testing::TestWithParam<Escaped> {};

TEST_P(CsvBackslashEscapes, ReadWhereTheStrictReadingFails) {
    const Escaped &c = GetParam();
    const CsvTable table = CsvReader::read(c.input, CsvReader::Options{.backslashEscapes = true});
    ASSERT_TRUE(table.problems.empty()) << CsvReader::describe(table.problems).toStdString();
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].fields, c.fields);
    // The strict reading refuses the escaped records and reads the others alike.
    EXPECT_EQ(CsvReader::read(c.input).problems.empty(), !c.escaped);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CsvBackslashEscapes,
    ::testing::Values(
        // The Mac app's list cell, over lines.
        Escaped{"MacTagsCell",
                "Title,Tags\nA,\"{(\n    \\\"Starter Kit\\\",\n    work\n)}\"\n",
                {"A", "{(\n    \"Starter Kit\",\n    work\n)}"},
                true},
        Escaped{"EscapedBackslash", "a,b\n\"x \\\"y\\\" \\\\\",2\n", {"x \"y\" \\", "2"}, true},
        // A strict record keeps its backslashes: C:\ ends the field.
        Escaped{"StrictRecordUnchanged",
                "a,b\n\"C:\\\",\"say \"\"hi\"\"\"\n",
                {"C:\\", "say \"hi\""},
                false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CsvLimits, FieldAboveOneMebibyteIsRefused) {
    QByteArray input = "a\n" + QByteArray(CsvReader::kMaxFieldBytes, 'x') + "\n";
    EXPECT_TRUE(CsvReader::read(input).problems.empty());
    input = "a\n\"" + QByteArray(CsvReader::kMaxFieldBytes + 1, 'x') + "\"\nb\n";
    const CsvTable table = CsvReader::read(input);
    EXPECT_EQ(CsvReader::describe(table.problems), "line 2: a field is longer than 1 MiB");
}

TEST(CsvLimits, MoreThanTheMostRowsIsRefused) {
    QByteArray input = "a\n";
    for (int64_t i = 0; i < CsvReader::kMaxRows; ++i)
        input += "x\n";
    EXPECT_TRUE(CsvReader::read(input).problems.empty());
    input += "y\n";
    CsvTable table = CsvReader::read(input);
    ASSERT_TRUE(table.fatal);
    EXPECT_EQ(table.fatal->reason, "the file has more than 100,000 rows");
    EXPECT_TRUE(table.rows.empty());
    // Faulty records count among the rows.
    input = "a\n";
    for (int64_t i = 0; i < CsvReader::kMaxRows; ++i)
        input += i % 2 ? "x\n" : "x,y\n";
    EXPECT_FALSE(CsvReader::read(input).fatal);
    input += "x,y\n";
    table = CsvReader::read(input);
    ASSERT_TRUE(table.fatal);
    EXPECT_EQ(table.fatal->line, CsvReader::kMaxRows + 2);
}

} // namespace

} // namespace test_csv_reader
