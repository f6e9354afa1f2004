// Numbers derived from what the core library sends: transfer and file-check
// percentages, the contacts-import fraction and typed preference reads.
#include "ffi/api/types/ContactImportProgress.h"
#include "ffi/api/types/FileIntegrityProgress.h"
#include "ffi/api/types/InflightNotification.h"
#include "ffi/api/types/Preference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test_progress {

namespace {

// Exercises progress arithmetic and typed reads at their edges: zero totals, counts past the
// total, values that fill 64 bits, and rounding ties. Most checks are tables, where a row holds
// the input and the expected result and a parameterized test runs once per row. The file-check
// tests instead feed events into one FileIntegrityProgress, so the order of their steps matters:
// each expectation rests on the sum built so far. An empty optional means there is no answer and
// is kept apart from zero: 0 of 1024 is 0 percent, while 0 of 0 has no percentage.
constexpr uint64_t kLargestCount = std::numeric_limits<uint64_t>::max();

struct PercentCase {
    uint64_t transferred;
    uint64_t total;
    // Empty exactly in the rows whose total is zero, even when bytes were transferred.
    std::optional<int> expected;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// PercentCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const PercentCase &row, std::ostream *out) {
    *out << row.transferred << " of " << row.total;
}

class TransferPercent : public testing::TestWithParam<PercentCase> {};

TEST_P(TransferPercent, RoundedDownAndClamped) {
    // The ids 1 and 2 are fillers; the rows vary only the two byte counts.
    const InflightNotification_TransferUpdate update{1, 2, GetParam().transferred,
                                                     GetParam().total};
    EXPECT_EQ(transferPercent(update), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Updates, TransferPercent,
                         testing::Values(PercentCase{0, 0, std::nullopt},
                                         PercentCase{512, 0, std::nullopt}, PercentCase{0, 1024, 0},
                                         PercentCase{512, 1024, 50}, PercentCase{1023, 1024, 99},
                                         PercentCase{1024, 1024, 100}, PercentCase{1, 3, 33},
                                         PercentCase{2, 3, 66},
                                         // The core counted past its total.
                                         PercentCase{2048, 1024, 100}, PercentCase{kLargestCount, 1, 100},
                                         // Exact where a floating-point quotient would round up.
                                         PercentCase{kLargestCount - 1, kLargestCount, 99},
                                         PercentCase{kLargestCount / 2, kLargestCount, 49},
                                         PercentCase{kLargestCount / 100 * 29, kLargestCount / 100 * 100, 29}));

FileIntegrityEvent readFile(uint64_t bytes) {
    return FileIntegrityEvent_ReadFile{{"f", "s", "n"}, bytes};
}

TEST(FileCheckProgress, CountsReadBytesOnly) {
    FileIntegrityProgress progress(UInt128(1000));
    EXPECT_EQ(progress.percent(), 0);
    progress.add(readFile(250));
    // OpenFile and Begin carry numbers too. Counting either 999 would break the sum of 250 + 249 =
    // 499 expected below.
    progress.add(FileIntegrityEvent_OpenFile{{"f", "s", "n"}, 999});
    progress.add(FileIntegrityEvent_Begin{999});
    progress.add(readFile(249));
    EXPECT_EQ(progress.bytesRead(), UInt128(499));
    // 499 of 1000 is 49.9 percent, rounded down.
    EXPECT_EQ(progress.percent(), 49);
    progress.add(readFile(501));
    EXPECT_EQ(progress.percent(), 100);
    // Files that grew while they were checked: never past 100.
    progress.add(readFile(5000));
    EXPECT_EQ(progress.percent(), 100);
}

TEST(FileCheckProgress, NothingToMeasureAgainstAnEmptyAccount) {
    // Braces are needed here: with parentheses, the line would declare a function taking a
    // function that returns UInt128.
    FileIntegrityProgress progress{UInt128()};
    progress.add(readFile(10));
    EXPECT_EQ(progress.percent(), std::nullopt);
}

TEST(FileCheckProgress, TotalsBeyondSixtyFourBits) {
    FileIntegrityProgress progress(UInt128(3, 0)); // 3 * 2^64
    progress.add(readFile(kLargestCount));
    progress.add(readFile(1)); // carries into the high half: 2^64
    EXPECT_EQ(progress.bytesRead(), UInt128(1, 0));
    // 2^64 of 3 * 2^64 is one third. A sum kept in 64 bits would have wrapped to 0 and given 0
    // percent.
    EXPECT_EQ(progress.percent(), 33);

    // The largest possible total: about 5.5e19 bytes read against 3.4e38 rounds down to 0, which
    // is still a present value because the total is not zero.
    FileIntegrityProgress full(UInt128::max());
    for (int i = 0; i < 3; ++i)
        full.add(readFile(kLargestCount));
    EXPECT_EQ(full.percent(), 0);
}

struct FractionCase {
    std::optional<uint64_t> total;
    // Counts from zero: index 0 of 4 is the first item and gives 0.25.
    uint64_t index;
    std::optional<double> expected;
};

void PrintTo(const FractionCase &row, std::ostream *out) {
    *out << "item " << row.index << " of "
         << (row.total ? std::to_string(*row.total) : std::string("no total"));
}

class ContactImportFraction : public testing::TestWithParam<FractionCase> {};

TEST_P(ContactImportFraction, IndeterminateWithoutATotal) {
    // Comparing doubles exactly works because the expected fractions, 0.25 and 1.0, have exact
    // binary forms.
    EXPECT_EQ(contactImportFraction(GetParam().total, {"Ann", GetParam().index}),
              GetParam().expected);
}

// The fraction is (index + 1) / total, held at 1.0: index 9 of 4 would be 2.5. In the last row
// index + 1 would wrap to 0 in 64 bits, yet the result must still be 1.0. A total of zero counts
// as no total.
INSTANTIATE_TEST_SUITE_P(Items, ContactImportFraction,
                         testing::Values(FractionCase{std::nullopt, 0, std::nullopt},
                                         FractionCase{0, 0, std::nullopt},
                                         FractionCase{0, 5, std::nullopt}, FractionCase{4, 0, 0.25},
                                         FractionCase{4, 3, 1.0},
                                         // More items than announced.
                                         FractionCase{4, 9, 1.0}, FractionCase{1, kLargestCount, 1.0}));

// What each typed read yields for one stored value.
struct ReadCase {
    // Also becomes the test's name suffix, so it must be unique in the table and use only letters,
    // digits or underscores.
    const char *name;
    std::optional<Preference> stored;
    std::optional<bool> asBool;
    std::optional<double> asNumber;
    std::optional<int64_t> asWhole;
    std::optional<QString> asString;
    std::optional<std::vector<QString>> asList;
};

void PrintTo(const ReadCase &row, std::ostream *out) {
    *out << row.name;
}

class PreferenceReads : public testing::TestWithParam<ReadCase> {};

TEST_P(PreferenceReads, OtherKindsReadAsAbsent) {
    const ReadCase &row = GetParam();
    EXPECT_EQ(preferenceBool(row.stored), row.asBool);
    const std::optional<double> number = preferenceNumber(row.stored);
    // Fatal on purpose: past this line, a present number guarantees that row.asNumber can be
    // dereferenced too.
    ASSERT_EQ(number.has_value(), row.asNumber.has_value());
    if (number) {
        // NaN is unequal to itself, so an equality check would fail even for a correct read.
        if (std::isnan(*row.asNumber)) {
            EXPECT_TRUE(std::isnan(*number));
        } else {
            EXPECT_EQ(*number, *row.asNumber);
        }
    }
    EXPECT_EQ(preferenceWholeNumber(row.stored), row.asWhole);
    EXPECT_EQ(preferenceString(row.stored), row.asString);
    EXPECT_EQ(preferenceStringList(row.stored), row.asList);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

// Expects the stored value back unchanged as a double, and only the whole number is given
// separately. The other kinds must read as absent.
ReadCase number(const char *name, double value, std::optional<int64_t> whole) {
    return {name, Preference(Preference_Number{value}), {}, value, whole, {}, {}};
}

// Halves round away from zero: 2.5 gives 3 and -0.5 gives -1. Adding 0.5 to 0.49999999999999994
// yields 1.0 as a double, so rounding that way would wrongly give 1. Near 2^63 neighbouring
// doubles lie 1024 apart below and 2048 apart above, which makes 2^63 - 1024 the largest that fits
// and -2^63 - 2048 the first too small. The empty list is spelled out as a vector, since {} would
// mean absent.
INSTANTIATE_TEST_SUITE_P(
    Values, PreferenceReads,
    testing::Values(
        ReadCase{"absent", std::nullopt, {}, {}, {}, {}, {}},
        ReadCase{"boolTrue", Preference(Preference_Bool{true}), true, {}, {}, {}, {}},
        ReadCase{"boolFalse", Preference(Preference_Bool{false}), false, {}, {}, {}, {}},
        ReadCase{"string", Preference(Preference_String{"true"}), {}, {}, {}, "true", {}},
        ReadCase{"emptyList",
                 Preference(Preference_StringList{}),
                 {},
                 {},
                 {},
                 {},
                 std::vector<QString>{}},
        ReadCase{"list",
                 Preference(Preference_StringList{{"note", "pem"}}),
                 {},
                 {},
                 {},
                 {},
                 std::vector<QString>{"note", "pem"}},
        number("thirty", 30.0, 30), number("twoAndAHalf", 2.5, 3),
        number("minusTwoAndAHalf", -2.5, -3), number("justBelowAHalf", 0.49999999999999994, 0),
        number("minusAHalf", -0.5, -1), number("notANumber", kNaN, std::nullopt),
        number("infinity", kInfinity, std::nullopt),
        number("minusInfinity", -kInfinity, std::nullopt),
        number("twoTo63", kTwoTo63, std::nullopt), number("minusTwoTo63", -kTwoTo63, kMin64),
        number("belowMinusTwoTo63", -kTwoTo63 - 2048.0, std::nullopt),
        number("largestInRange", kTwoTo63 - 1024.0, int64_t(kTwoTo63 - 1024.0))),
    [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

} // namespace

} // namespace test_progress
