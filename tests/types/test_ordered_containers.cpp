// Insertion-ordered sets and maps, and unsigned 128-bit numbers.
#include "ffi/api/types/OrderedMap.h"
#include "ffi/api/types/OrderedSet.h"
#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/UInt128.h"

#include <gtest/gtest.h>

#include <QString>

namespace test_ordered_containers {

TEST(OrderedSet, KeepsFirstOccurrenceInArrivalOrder) {
    tvm::OrderedSet<QString> set;
    EXPECT_TRUE(set.insert("b"));
    EXPECT_TRUE(set.insert("a"));
    // An insert returns true only when the item is new, so the second "b" returns false and leaves
    // the first one at the front.
    EXPECT_FALSE(set.insert("b"));
    EXPECT_TRUE(set.insert("c"));
    EXPECT_EQ(set.items(), (std::vector<QString>{"b", "a", "c"}));
    EXPECT_TRUE(set.contains("a"));
    EXPECT_FALSE(set.contains("d"));

    // Arrival order shows in items() but not in equality: b, a, c equals c, b, a. The unequal sets
    // differ once in size and once in a single member at the same size.
    EXPECT_EQ(set, (tvm::OrderedSet<QString>{"c", "b", "a"}));
    EXPECT_NE(set, (tvm::OrderedSet<QString>{"a", "b"}));
    EXPECT_NE(set, (tvm::OrderedSet<QString>{"a", "b", "d"}));

    const tvm::OrderedSet<SecretType> types{SecretType::age, SecretType::note, SecretType::age};
    EXPECT_EQ(types.items(), (std::vector<SecretType>{SecretType::age, SecretType::note}));
}

TEST(OrderedMap, RepeatedKeyKeepsFirstPlaceAndLastValue) {
    tvm::OrderedMap<QString, int> map;
    map.insert("x", 1);
    map.insert("y", 2);
    map.insert("x", 3);
    // The second insert of "x" overwrites its value in place, so there are two entries and "x"
    // stays at index 0, now holding 3.
    ASSERT_EQ(map.size(), 2);
    EXPECT_EQ(map.entries()[0], (std::pair<QString, int>("x", 3)));
    EXPECT_EQ(map.entries()[1], (std::pair<QString, int>("y", 2)));
    // A lookup gives a pointer, null for a missing key, so this assertion has to stop the test
    // before the next line dereferences it.
    ASSERT_NE(map.value("x"), nullptr);
    EXPECT_EQ(*map.value("x"), 3);
    EXPECT_EQ(map.value("z"), nullptr);

    EXPECT_EQ(map, (tvm::OrderedMap<QString, int>{{"y", 2}, {"x", 3}}));
    EXPECT_NE(map, (tvm::OrderedMap<QString, int>{{"y", 2}, {"x", 1}}));
    EXPECT_NE(map, (tvm::OrderedMap<QString, int>{{"y", 2}, {"z", 3}}));
}

TEST(UInt128, DecimalText) {
    // The two-argument constructor takes the high 64 bits first: UInt128(1, 0) is
    // 18446744073709551616, one more than the largest 64-bit value.
    const std::vector<std::pair<QString, UInt128>> valid = {
        {"0", UInt128()},
        {"007", UInt128(7)},
        {"18446744073709551615", UInt128(~uint64_t(0))},
        {"18446744073709551616", UInt128(1, 0)},
        {"340282366920938463463374607431768211455", UInt128::max()},
    };
    for (const auto &[text, value] : valid) {
        EXPECT_EQ(UInt128::fromDecimal(text), value) << text.toStdString();
        // Leading zeros are accepted but not printed back: "007" parses to 7, so only canonical
        // texts and "0" itself are compared in the other direction.
        if (!text.startsWith(QLatin1Char('0')) || text == "0") {
            EXPECT_EQ(value.toDecimal(), text);
        }
    }
    // The last text is the maximum plus one, so overflow must be refused rather than wrapped. The
    // single non-ASCII character is an Arabic-Indic digit, which a Unicode-aware digit test would
    // let through.
    for (const QString text :
         {"", "-1", "+1", "1 ", "12a", "١", "340282366920938463463374607431768211456"})
        EXPECT_FALSE(UInt128::fromDecimal(text)) << text.toStdString();
    EXPECT_LT(UInt128(~uint64_t(0)), UInt128(1, 0));
}

} // namespace test_ordered_containers
