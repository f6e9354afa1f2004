// Golden bytes for the primitive wire values and the buffer growth rule.
#include "ffi/codec/WireError.h"
#include "ffi/codec/WireReader.h"
#include "ffi/codec/WireWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <vector>

namespace test_wire_primitives {

namespace {

// Pins the byte layout of the primitive wire values, checks that a reader takes back what a writer
// put down, feeds malformed text to the reader, and records when an external buffer grows.
// Expected bytes are spelled out as integers, and two small helpers turn them and a writer's
// output into byte arrays that can be compared. The growth cases hand the writer malloc'ed memory
// together with a callback that notes the old and new capacity of each growth.
QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A fresh writer per call means the result holds just the bytes that the given callback wrote.
template <typename F> QByteArray written(F &&write) {
    WireWriter w;
    write(w);
    return w.bytes();
}

} // namespace

TEST(WirePrimitives, GoldenBytes) {
    EXPECT_EQ(written([](WireWriter &w) { w.writeBool(true); }), bytesOf({1}));
    EXPECT_EQ(written([](WireWriter &w) { w.writeBool(false); }), bytesOf({0}));
    // Text is a four-byte count, lowest byte first, followed by UTF-8: "abc" gives 3, 0, 0, 0 and
    // then 97, 98, 99.
    EXPECT_EQ(written([](WireWriter &w) { w.writeText(QStringLiteral("abc")); }),
              bytesOf({3, 0, 0, 0, 97, 98, 99}));
    EXPECT_EQ(written([](WireWriter &w) { w.writeText(QString()); }), bytesOf({0, 0, 0, 0}));
    // The count is in UTF-8 bytes, not characters, so the single letter "é" is counted as 2.
    EXPECT_EQ(written([](WireWriter &w) { w.writeText(QString::fromUtf8("é")); }),
              bytesOf({2, 0, 0, 0, 0xC3, 0xA9}));
    EXPECT_EQ(written([](WireWriter &w) { w.writeU64(std::numeric_limits<uint64_t>::max()); }),
              QByteArray(8, char(0xFF)));
    EXPECT_EQ(written([](WireWriter &w) { w.writeI8(-2); }), bytesOf({0xFE}));
    EXPECT_EQ(written([](WireWriter &w) { w.writeI32(-1); }), bytesOf({0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(written([](WireWriter &w) { w.writeU16(0x1234); }), bytesOf({0x34, 0x12}));
    const QUuid id(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
    // A UUID travels as counted bytes, with a count of 16, in the same order as its text form
    // shows them.
    EXPECT_EQ(written([&](WireWriter &w) { w.writeUuid(id); }),
              bytesOf({16, 0, 0, 0, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99,
                       0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
}

TEST(WirePrimitives, ReadsBackWhatWasWritten) {
    WireWriter w;
    w.writeI64(-5);
    w.writeF64(1.5);
    w.writeText(QString::fromUtf8("Grüße 🔑"));
    // The explicit length matters because the data starts with a zero byte; taken as a C string it
    // would be empty.
    w.writeBytes(QByteArray("\x00\x01\x02", 3));
    const QUuid id = QUuid::createUuid();
    w.writeUuid(id);
    const QByteArray bytes = w.bytes();
    WireReader r(bytes);
    EXPECT_EQ(r.readI64(), -5);
    EXPECT_EQ(r.readF64(), 1.5);
    EXPECT_EQ(r.readText(), QString::fromUtf8("Grüße 🔑"));
    EXPECT_EQ(r.readBytes(), QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(r.readUuid(), id);
    // The reads must follow the order of the writes; arriving exactly at the end shows that
    // together they consumed all the bytes.
    EXPECT_TRUE(r.atEnd());
}

TEST(WirePrimitives, AnyNonZeroByteReadsTrue) {
    const QByteArray two = bytesOf({2});
    WireReader r(two);
    EXPECT_TRUE(r.readBool());
}

struct Malformed {
    const char *name;
    QByteArray bytes;
    WireError::Kind kind;
};

class MalformedText : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedText, FailsCleanly) {
    const Malformed &m = GetParam();
    WireReader r(m.bytes);
    try {
        r.readText();
        FAIL() << "accepted " << m.name;
    } catch (const WireError &e) {
        EXPECT_EQ(e.kind(), m.kind) << m.name;
    }
}

// The first four cases break the count: 0x7FFFFFFF is a positive count with no bytes behind it,
// while four 0xFF bytes read as -1. In the UTF-8 cases the count matches the bytes present, so the
// failure has to come from decoding.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedText,
    ::testing::Values(
        Malformed{"empty", QByteArray(), WireError::Kind::Truncated},
        Malformed{"count past end", bytesOf({5, 0, 0, 0, 'a'}), WireError::Kind::Truncated},
        Malformed{"huge count", bytesOf({0xFF, 0xFF, 0xFF, 0x7F}), WireError::Kind::Truncated},
        Malformed{"negative count", bytesOf({0xFF, 0xFF, 0xFF, 0xFF}),
                  WireError::Kind::NegativeCount},
        Malformed{"lone continuation", bytesOf({1, 0, 0, 0, 0x80}), WireError::Kind::InvalidUtf8},
        Malformed{"overlong slash", bytesOf({2, 0, 0, 0, 0xC0, 0xAF}),
                  WireError::Kind::InvalidUtf8},
        Malformed{"surrogate", bytesOf({3, 0, 0, 0, 0xED, 0xA0, 0x80}),
                  WireError::Kind::InvalidUtf8},
        Malformed{"cut sequence", bytesOf({2, 0, 0, 0, 0xE2, 0x82}),
                  WireError::Kind::InvalidUtf8},
        Malformed{"above U+10FFFF", bytesOf({4, 0, 0, 0, 0xF4, 0x90, 0x80, 0x80}),
                  WireError::Kind::InvalidUtf8}),
    [](const auto &info) {
        // GoogleTest accepts only letters, digits and underscores here, so "above U+10FFFF"
        // becomes "above_U_10FFFF".
        std::string n = info.param.name;
        for (char &c : n)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

TEST(WirePrimitives, UuidOfWrongLengthFails) {
    // The count of 15 agrees with the 15 bytes that follow, so the value is complete as counted
    // bytes and wrong only as a UUID.
    const QByteArray fifteen = bytesOf({15, 0, 0, 0}) + QByteArray(15, 'x');
    WireReader r(fifteen);
    EXPECT_THROW(r.readUuid(), WireError);
}

// An external buffer grows by the rule shared with the core library.
class ExternalBuffer {
public:
    std::vector<std::pair<int32_t, int32_t>> growths;
    WireWriter::Grow grow() {
        // The callback keeps a pointer to this object, which must therefore outlive the writer.
        // Since realloc may move the memory, the tests free w.data() and not the pointer they
        // first allocated.
        return [this](uint8_t *data, int32_t oldCap, int32_t newCap) {
            growths.emplace_back(oldCap, newCap);
            return static_cast<uint8_t *>(std::realloc(data, size_t(newCap)));
        };
    }
};

TEST(WirePrimitives, BufferGrowthRule) {
    {
        // Writing exactly the capacity grows: position + n reaches capacity.
        ExternalBuffer ext;
        WireWriter w(static_cast<uint8_t *>(std::malloc(8)), 8, ext.grow());
        w.writeU64(1);
        ASSERT_EQ(ext.growths.size(), 1u);
        // 0 + 8 reaches the capacity of 8, so it doubles to 16 although the value would just have
        // fitted.
        EXPECT_EQ(ext.growths[0], std::make_pair(8, 16));
        std::free(w.data());
    }
    {
        // Single bytes grow only when the buffer is full.
        ExternalBuffer ext;
        WireWriter w(static_cast<uint8_t *>(std::malloc(8)), 8, ext.grow());
        for (int i = 0; i < 8; ++i)
            w.writeU8(uint8_t(i));
        EXPECT_TRUE(ext.growths.empty());
        w.writeU8(9);
        ASSERT_EQ(ext.growths.size(), 1u);
        EXPECT_EQ(ext.growths[0], std::make_pair(8, 16));
        std::free(w.data());
    }
    {
        // 100 bytes from an 8-byte buffer: the larger of doubling and need.
        ExternalBuffer ext;
        WireWriter w(static_cast<uint8_t *>(std::malloc(8)), 8, ext.grow());
        w.writeRaw(QByteArray(100, 'x').constData(), 100);
        ASSERT_EQ(ext.growths.size(), 1u);
        // Doubling would give 16, but 100 bytes are needed, so the need wins.
        EXPECT_EQ(ext.growths[0], std::make_pair(8, 100));
        EXPECT_GE(w.capacity(), 100);
        EXPECT_EQ(w.position(), 100);
        std::free(w.data());
    }
    {
        // A reservation grows once, to what the bytes take, and writing
        // them in pieces grows nothing more.
        ExternalBuffer ext;
        WireWriter w(static_cast<uint8_t *>(std::malloc(8)), 8, ext.grow());
        w.writeU8(1);
        w.reserve(1000);
        ASSERT_EQ(ext.growths.size(), 1u);
        // One byte is already written, so 1 + 1000 = 1001, and one more keeps the position from
        // reaching the capacity.
        EXPECT_EQ(ext.growths[0], std::make_pair(8, 1002));
        for (int i = 0; i < 10; ++i)
            w.writeRaw(QByteArray(96, 'x').constData(), 96);
        for (int i = 0; i < 5; ++i)
            w.writeU64(7);
        EXPECT_EQ(ext.growths.size(), 1u);
        // 1 + 10 * 96 + 5 * 8 = 1001, still below 1002, which is why the multi-byte writes above
        // did not grow the buffer again.
        EXPECT_EQ(w.position(), 1001);
        // Room already there: nothing grows.
        WireWriter owned;
        owned.reserve(4);
        const int32_t capacity = owned.capacity();
        owned.reserve(2);
        EXPECT_EQ(owned.capacity(), capacity);
        std::free(w.data());
    }
}

} // namespace test_wire_primitives
