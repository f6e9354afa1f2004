// Golden bytes of call arguments, written through the call descriptions with
// a recording stand-in for handles and sinks, and of the wire forms that
// only calls use (handles, sinks, results).
#include "ffi/calls/CallCodec.h"
#include "ffi/calls/MarkerWire.h"

#include <QStringList>

#include "WireBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace test_call_wire {

using namespace tvm::calls;

using namespace wirebytes;

namespace {

// The two ids share no byte at the same position, so a call that swaps folder and secret gives
// other bytes than expected.
const QUuid kFolder(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
const QUuid kSecret(QStringLiteral("{ffeeddcc-bbaa-9988-7766-554433221100}"));
// All eight bytes differ, which makes the byte order visible: little-endian output starts with 8
// and ends with 1, as handle() spells out. A value such as 1 would not show bytes swapped in the
// middle.
constexpr uint64_t kPointer = 0x0102030405060708;
constexpr int64_t kPort = 4711;

QByteArray handle() {
    return bytesOf({8, 7, 6, 5, 4, 3, 2, 1});
}
// A sink travels as the decimal digits of its port in text form, not as an eight-byte number like
// the pointer of a handle.
QByteArray sink() {
    return text("4711");
}

// Stands in for the objects a handle and a sink are on either side: a handle
// remembers its type so that a receiver of the wrong type is caught.
struct FakeHandle {
    // The type never reaches the wire; only the pointer does. The expected bytes can't show a
    // receiver of the wrong type, so Recorder compares this field with the type the call asks for.
    HandleType type;
    uint64_t pointer = kPointer;
};
struct FakeSink {
    int64_t port = kPort;
};

// Passed to encodeArgs and decodeArgs to deal with the handles and sinks among a call's arguments.
// The overloads taking a WireWriter turn a fake into bytes and note it in seen; those taking a
// WireReader build a fake from bytes and note nothing. The marker type, HandleArg or SinkArg,
// selects the overload.
struct Recorder {
    QStringList seen;

    // H comes from the call's description and h from the test, so a call described with another
    // receiver than the one passed in fails here, even though the bytes would be the same.
    template <HandleType H> void operator()(WireWriter &w, HandleArg<H>, const FakeHandle &h) {
        EXPECT_EQ(h.type, H) << "receiver of the wrong type";
        seen << QString::fromLatin1(handleTypeName(H).data());
        writeHandleArg(w, h.pointer);
    }
    void operator()(WireWriter &w, SinkArg, const FakeSink &s) {
        seen << QStringLiteral("sink");
        writeSinkPort(w, s.port);
    }
    // The type of the result is taken from H, as the bytes hold nothing but the pointer. When the
    // decoded values are encoded again, the type check in the writing overload therefore agrees by
    // construction; it has force only for the handles a test passes in.
    template <HandleType H> FakeHandle operator()(WireReader &r, HandleArg<H>) {
        return FakeHandle{H, readHandleArg(r)};
    }
    FakeSink operator()(WireReader &r, SinkArg) { return FakeSink{readSinkPort(r)}; }
};

// Encodes a call's arguments; then decodes those bytes as the core library
// would, checks that every byte was read, and encodes the decoded values
// again to the same bytes.
template <typename C, typename... Values> QByteArray encoded(const Values &...values) {
    // The round trip alone would accept an argument order that is wrong in the same way for
    // writing and reading. That is why the bytes of the first encoding are returned, for the
    // caller to compare with bytes put together by hand. The checks in here are EXPECT because the
    // fatal ASSERT macros can't be used in a function that returns a value.
    WireWriter writer;
    Recorder recorder;
    encodeArgs<C>(writer, recorder, values...);
    const QByteArray bytes = writer.bytes();

    WireReader reader(bytes);
    const auto decoded = decodeArgs<C>(reader, recorder);
    // Bytes left over mean that the reading side takes fewer or shorter arguments than the writing
    // side produced. Comparing the second encoding might miss the cause, so the number of
    // remaining bytes goes into the message.
    EXPECT_TRUE(reader.atEnd()) << "call " << CallIdOf<C>::value << " left " << reader.remaining()
                                << " bytes";
    WireWriter again;
    // decodeArgs returns the arguments as one tuple, while encodeArgs wants them separately;
    // std::apply unpacks them in order. Comparing bytes afterwards spares a comparison of the
    // decoded values type by type.
    std::apply([&](const auto &...back) { encodeArgs<C>(again, recorder, back...); }, decoded);
    EXPECT_EQ(again.bytes(), bytes) << "call " << CallIdOf<C>::value;
    return bytes;
}

// Only the type is given, so the pointer keeps its default, kPointer. All three handles thus
// encode to the same eight bytes, and handle() serves as the expected start for each of them.
const FakeHandle kApplication{Application};
const FakeHandle kAccount{AccountUser};
const FakeHandle kPairing{PairingAccept};
const FakeSink kSink;

// Must be kept in step with summary(), which spells out the same values: 7 takes two bytes, low
// byte first, the cipher and the key derivation take four bytes each and are both 0 here, and the
// final 1 takes eight bytes.
const Summary kSummary{7, kFolder, "Main", Cipher::xChaCha20Poly1305, KeyDerivation::argon2Id, 1};
QByteArray summary() {
    return bytesOf({7, 0}) + uuid(kFolder) + text("Main") + le32(0) + le32(0) +
           bytesOf({1, 0, 0, 0, 0, 0, 0, 0});
}
// The counterpart of meta(): SecretType::note becomes the four-byte number 1, the 0 after it takes
// four bytes too, the empty braces become a four-byte 0, and false is a single byte 0.
const SecretMeta kMeta{SecretType::note, 0, "Hint", "2026-03-01T09:30:00.000Z", {}, false};
QByteArray meta() {
    return le32(1) + le32(0) + text("Hint") + text("2026-03-01T09:30:00.000Z") + le32(0) +
           bytesOf({0});
}

// encode is a function and not a finished byte array because the parameters are collected before
// any test runs. The checks inside encoded() then run within the test of their own example, and
// their failures are reported under its name.
struct Example {
    const char *name;
    std::function<QByteArray()> encode;
    QByteArray expected;
};

// The lambdas run after this function has returned. Those that use the local server therefore
// capture it by value with [=]; a reference would dangle. The k constants live at namespace scope
// and need no capture. Optional arguments show up as a byte 0 when absent, or a byte 1 followed by
// the value: in call 102 the limit 1000 gives 1, 232, 3, since 1000 is 3 * 256 + 232, and the flag
// after it gives 1, 1.
std::vector<Example> examples() {
    const Origin server{"Home", "https://sync.example.org"};
    const QByteArray origin = text("Home") + text("https://sync.example.org");
    return {
        {"call1_handle_text_absent_extra",
         [] { return encoded<Call<1>>(kApplication, QString("{}"), std::nullopt); },
         handle() + text("{}") + bytesOf({0})},
        {"call2_platform_size_absent", [] { return encoded<Call<2>>(kApplication, std::nullopt); },
         handle() + bytesOf({0})},
        {"call5_path_only", [] { return encoded<Call<5>>(QString("/docs")); }, text("/docs")},
        {"call6_nothing", [] { return encoded<Call<6>>(); }, QByteArray()},
        {"call19_handle_sink_url",
         [] {
             // PairUrl is one of several alternatives, so a four-byte number naming the
             // alternative, here 1, precedes the text of the address.
             return encoded<Call<19>>(kPairing, kSink,
                                      PairUrl(PairUrl_ServerOriginUrl{"https://p.example"}));
         },
         handle() + sink() + le32(1) + text("https://p.example")},
        {"call21_one_byte", [] { return encoded<Call<21>>(6); }, bytesOf({6})},
        {"call24_hash_then_server",
         [] { return encoded<Call<24>>(QString("5baa6"), std::optional<QString>("https://b")); },
         text("5baa6") + bytesOf({1}) + text("https://b")},
        {"call24_default_server", [] { return encoded<Call<24>>(QString("5baa6"), std::nullopt); },
         text("5baa6") + bytesOf({0})},
        {"call25_address", [] { return encoded<Call<25>>(QString("0xA")); }, text("0xA")},
        {"call26_address_then_key", [] { return encoded<Call<26>>(QString("0xA"), QString("k")); },
         text("0xA") + text("k")},
        {"call29_address_then_key",
         [] { return encoded<Call<29>>(QString("0xA"), QString("menu.shortcutTypeItems")); },
         text("0xA") + text("menu.shortcutTypeItems")},
        {"call30_address_key_value",
         [] {
             // The four-byte 0 selects Preference_Bool, and the value itself follows as a single
             // byte. The number depends on the alternative, so reordering the alternatives would
             // change the wire form.
             return encoded<Call<30>>(QString("0xA"), QString("k"),
                                      Preference(Preference_Bool{true}));
         },
         text("0xA") + text("k") + le32(0) + bytesOf({1})},
        {"call31_address_then_key", [] { return encoded<Call<31>>(QString("0xA"), QString("k")); },
         text("0xA") + text("k")},
        {"call37_build_channel_platform",
         [] { return encoded<Call<37>>(QString("42"), QString("beta"), QString("windows")); },
         text("42") + text("beta") + text("windows")},
        {"call38_path_then_url",
         [] { return encoded<Call<38>>(QString("/tmp/i.exe"), QString("https://d")); },
         text("/tmp/i.exe") + text("https://d")},
        {"call52_kdf_kept",
         [] { return encoded<Call<52>>(kAccount, QString("pw"), Cipher::aesGcm256, std::nullopt); },
         handle() + text("pw") + le32(1) + bytesOf({0})},
        {"call52_kdf_changed",
         [] {
             // With a key derivation given, the byte 1 for "present" comes first, then the
             // four-byte number of balloonHash, also 1. The example before this one passes
             // std::nullopt and ends after a single byte 0.
             return encoded<Call<52>>(kAccount, QString("pw"), Cipher::aesGcm256,
                                      KeyDerivation::balloonHash);
         },
         handle() + text("pw") + le32(1) + bytesOf({1}) + le32(1)},
        {"call83_static_nothing", [] { return encoded<Call<83>>(); }, QByteArray()},
        {"call99_nothing", [] { return encoded<Call<99>>(); }, QByteArray()},
        {"call118_folder_names_after_save_byte",
         [] {
             // Six of the seven arguments after the handle are strings, so two of them could
             // change places and still compile. Each has its own text here, which makes such a
             // swap show in the bytes. The order is the one in which the call table names the
             // arguments of call 118.
             return encoded<Call<118>>(kAccount, QString("Ann"), QString("pw"), true,
                                       QString("Documents"), QString("Archive"),
                                       QString("Authenticator"), QString("Contacts"));
         },
         handle() + text("Ann") + text("pw") + bytesOf({1}) + text("Documents") + text("Archive") +
             text("Authenticator") + text("Contacts")},
        {"call100_folder_then_commit",
         [] { return encoded<Call<100>>(kAccount, kSummary, QString("c0ffee")); },
         handle() + summary() + text("c0ffee")},
        {"call105_static_path", [] { return encoded<Call<105>>(QString("/f.vault")); },
         text("/f.vault")},
        {"call106_server_then_folder",
         [=] { return encoded<Call<106>>(kAccount, server, kFolder); },
         handle() + origin + uuid(kFolder)},
        {"call109_folder_then_name",
         [] { return encoded<Call<109>>(kAccount, kSummary, QString("New")); },
         handle() + summary() + text("New")},
        {"call57_handle_sink_then_arguments",
         [] {
             // The secret is required here, so its bytes start directly with the number 1 of the
             // note alternative. Call 132 takes the same note as an optional argument and has a
             // byte 1 in front of it.
             return encoded<Call<57>>(kAccount, kSink, kSummary, kMeta,
                                      Secret(Secret_Note{"hi", {}}));
         },
         handle() + sink() + summary() + meta() + le32(1) + text("hi") + le32(0) + bytesOf({0, 0})},
        {"call63_new_secret",
         [] { return encoded<Call<63>>(kAccount, kFolder, QString("Name"), std::nullopt); },
         handle() + uuid(kFolder) + text("Name") + bytesOf({0})},
        {"call63_edited_secret",
         [] { return encoded<Call<63>>(kAccount, kFolder, QString("Name"), kSecret); },
         handle() + uuid(kFolder) + text("Name") + bytesOf({1}) + uuid(kSecret)},
        {"call64_folder_secret_file",
         [] { return encoded<Call<64>>(kAccount, kFolder, kSecret, QString("ab12")); },
         handle() + uuid(kFolder) + uuid(kSecret) + text("ab12")},
        {"call98_from_to_secret",
         [] { return encoded<Call<98>>(kAccount, kSink, kSummary, kSummary, kSecret); },
         handle() + sink() + summary() + summary() + uuid(kSecret)},
        {"call132_without_destination",
         [] {
             // Two optional arguments close the call: the secret is present, so a byte 1 precedes
             // it, and the destination is absent, which leaves one byte 0 at the end.
             return encoded<Call<132>>(kAccount, kSink, kSummary, kSecret, kMeta,
                                       Secret(Secret_Note{"hi", {}}), std::nullopt);
         },
         handle() + sink() + summary() + uuid(kSecret) + meta() + bytesOf({1}) + le32(1) +
             text("hi") + le32(0) + bytesOf({0, 0}) + bytesOf({0})},
        {"call68_flag_true", [] { return encoded<Call<68>>(kAccount, QString("/a.zip"), true); },
         handle() + text("/a.zip") + bytesOf({1})},
        {"call69_path_folder_password_save",
         [] { return encoded<Call<69>>(kAccount, QString("/f"), kSummary, QString("pw"), false); },
         handle() + text("/f") + summary() + text("pw") + bytesOf({0})},
        {"call77_path_password_overwrite",
         [] { return encoded<Call<77>>(kAccount, QString("/f"), QString("pw"), true); },
         handle() + text("/f") + text("pw") + bytesOf({1})},
        {"call80_handle_sink_path_folder",
         [] { return encoded<Call<80>>(kAccount, kSink, QString("/c.vcf"), kSummary); },
         handle() + sink() + text("/c.vcf") + summary()},
        {"call110_static_bytes", [] { return encoded<Call<110>>(QByteArray("PK\x03\x04", 4)); },
         le32(4) + QByteArray("PK\x03\x04", 4)},
        {"call50_request_id", [] { return encoded<Call<50>>(kAccount, uint64_t(0x1FF)); },
         handle() + bytesOf({0xFF, 1, 0, 0, 0, 0, 0, 0})},
        {"call122_handle_then_sink", [] { return encoded<Call<122>>(kAccount, kSink); },
         handle() + sink()},
        {"call123_handle_then_sink", [] { return encoded<Call<123>>(kAccount, kSink); },
         handle() + sink()},
        {"call47_origin_name_and_address_alike",
         [] {
             // Name and address are equal on purpose: the text must appear twice, as an origin is
             // written in full even when its two parts are the same.
             return encoded<Call<47>>(kAccount, Origin{"https://s.example", "https://s.example"});
         },
         handle() + text("https://s.example") + text("https://s.example")},
        {"call107_origin_then_byte_off",
         [=] { return encoded<Call<107>>(kAccount, server, false); },
         handle() + origin + bytesOf({0})},
        {"call107_origin_then_byte_on", [=] { return encoded<Call<107>>(kAccount, server, true); },
         handle() + origin + bytesOf({1})},
        {"call87_every_server", [] { return encoded<Call<87>>(kAccount, kSink, std::nullopt); },
         handle() + sink() + bytesOf({0})},
        {"call124_every_server", [] { return encoded<Call<124>>(kAccount, std::nullopt); },
         handle() + bytesOf({0})},
        {"call124_one_server",
         [=] { return encoded<Call<124>>(kAccount, std::vector<Origin>{server}); },
         handle() + bytesOf({1}) + le32(1) + origin},
        {"call129_include_files", [] { return encoded<Call<129>>(kAccount, true); },
         handle() + bytesOf({1})},
        {"call130_url_then_flag",
         [] { return encoded<Call<130>>(kAccount, QString("https://s"), true); },
         handle() + text("https://s") + bytesOf({1})},
        {"call82_own_password",
         [] { return encoded<Call<82>>(kAccount, kFolder, kSecret, std::nullopt); },
         handle() + uuid(kFolder) + uuid(kSecret) + bytesOf({0})},
        {"call82_custom_field",
         [] { return encoded<Call<82>>(kAccount, kFolder, kSecret, QString("f1")); },
         handle() + uuid(kFolder) + uuid(kSecret) + bytesOf({1}) + text("f1")},
        {"call113_path_format_include_all",
         [] {
             // The format is written as a four-byte number, 1 for json, and the flag as one byte.
             return encoded<Call<113>>(kAccount, QString("r.json"), SecurityReportFormat::json,
                                       false);
         },
         handle() + text("r.json") + le32(1) + bytesOf({0})},
        {"call102_limit_1000_reverse",
         [] { return encoded<Call<102>>(kAccount, uint16_t(1000), true); },
         handle() + bytesOf({1, 232, 3, 1, 1})},
        {"call93_reverse_present", [] { return encoded<Call<93>>(kAccount, kSummary, true); },
         handle() + summary() + bytesOf({1, 1})},
        {"call119_handle_then_sink", [] { return encoded<Call<119>>(kAccount, kSink); },
         handle() + sink()},
        {"call120_handle_then_sink", [] { return encoded<Call<120>>(kAccount, kSink); },
         handle() + sink()},
    };
}

class CallArguments : public testing::TestWithParam<Example> {};

// Calling encode() also runs the round trip in encoded(), so one example checks writing, reading
// and the exact bytes. Both sides are turned into spaced hex so that a failure shows the bytes in
// readable form.
TEST_P(CallArguments, GoldenBytes) {
    EXPECT_EQ(GetParam().encode().toHex(' '), GetParam().expected.toHex(' '));
}

// The example names become part of the test names, so they have to be unique and may hold only
// letters, digits and underscores; GoogleTest refuses others.
INSTANTIATE_TEST_SUITE_P(Examples, CallArguments, testing::ValuesIn(examples()),
                         [](const testing::TestParamInfo<Example> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

// Checks which overloads of Recorder are reached and in which order, something the bytes alone
// don't show. It calls encodeArgs directly because encoded() keeps its recorder to itself and
// encodes twice, which would list each entry twice.
TEST(CallWire, HandlesAndSinksGoToTheMarkersInWireOrder) {
    Recorder recorder;
    WireWriter writer;
    encodeArgs<Call<61>>(writer, recorder, kAccount, kSink, kSummary, kSecret);
    EXPECT_EQ(recorder.seen, (QStringList{"AccountUser", "sink"}));
}

// The same bytes serve for call 99, which returns an AccountUser, and call 5, which returns an
// Application, since the type of a returned handle is not on the wire. It appears only in the
// marker that each lambda takes, so the lambdas tie each call to its handle type when the test is
// compiled.
TEST(CallWire, HandleResults) {
    // A returned handle: the pointer, then a signed 32-bit size hint.
    const QByteArray bytes = handle() + le32(-2);
    WireReader reader(bytes);
    const auto read = [](WireReader &r, HandleResult<AccountUser>) { return readHandleResult(r); };
    const NativeHandle decoded = decodeResult<Call<99>>(reader, read);
    EXPECT_EQ(decoded.pointer, kPointer);
    // A negative hint shows that the sign survives: its bytes are FE FF FF FF, which read as
    // unsigned would give 4294967294.
    EXPECT_EQ(decoded.sizeHint, -2);
    EXPECT_TRUE(reader.atEnd());

    WireWriter writer;
    const auto write = [](WireWriter &w, HandleResult<Application>, NativeHandle h) {
        writeHandleResult(w, h);
    };
    encodeResult<Call<5>>(writer, NativeHandle{kPointer, -2}, write);
    EXPECT_EQ(writer.bytes(), bytes);
}

TEST(CallWire, ResultsAndEvents) {
    // A call without a result writes and reads nothing.
    WireWriter nothing;
    encodeResult<Call<3>>(nothing);
    EXPECT_TRUE(nothing.bytes().isEmpty());

    // Call 129's pair: the sync result (no servers), then the absent second.
    const QByteArray pair = le32(0) + bytesOf({0});
    // An empty list of servers is just its four-byte count of 0, and the absent second half adds
    // one byte 0, five bytes in all. atEnd() below confirms that neither half read too little.
    WireReader pairReader(pair);
    const auto [first, second] = decodeResult<Call<129>>(pairReader);
    EXPECT_TRUE(first.remotes.empty());
    EXPECT_FALSE(second.has_value());
    EXPECT_TRUE(pairReader.atEnd());

    WireWriter avatar;
    // An optional byte array needs two prefixes: the byte 1 for "present", then the length 4 as a
    // four-byte number, then the raw bytes.
    encodeResult<Call<89>>(avatar, std::optional<QByteArray>(QByteArray("\x89PNG", 4)));
    EXPECT_EQ(avatar.bytes(), bytesOf({1}) + le32(4) + QByteArray("\x89PNG", 4));

    // The leading 3 selects the Done alternative. The id after the two single bytes must come out
    // as secretId, and encoding the event again covers the fields that are not compared one by
    // one.
    const QByteArray done = le32(3) + bytesOf({0, 1}) + uuid(kSecret) + le32(0);
    WireReader eventReader(done);
    const FileProgressEvent event = decodeEvent<Call<132>>(eventReader);
    // as() is dereferenced on the next line, so the test must stop here if the event holds another
    // alternative.
    ASSERT_TRUE(event.is<FileProgressEvent_Done>());
    EXPECT_EQ(event.as<FileProgressEvent_Done>()->secretId, kSecret);
    WireWriter eventWriter;
    encodeEvent<Call<132>>(eventWriter, event);
    EXPECT_EQ(eventWriter.bytes(), done);
}

// Wire forms of the byte codec not pinned elsewhere.
TEST(CallWire, PrimitiveGoldenBytes) {
    WireWriter floats;
    // The list starts with its count, then each double takes its eight IEEE 754 bytes, lowest
    // first. 1.0 is 3FF0000000000000 in hex and so ends in F0 3F; -2.0 ends in 00 C0 with the sign
    // in the last byte, and 0.5 in E0 3F.
    tvm::wire::write(floats, std::vector<double>{1.0, -2.0, 0.5});
    EXPECT_EQ(floats.bytes(), le32(3) + bytesOf({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}) +
                                  bytesOf({0, 0, 0, 0, 0, 0, 0, 0xC0}) +
                                  bytesOf({0, 0, 0, 0, 0, 0, 0xE0, 0x3F}));

    WireWriter mixed;
    tvm::wire::write(mixed, int64_t(-2));
    // The length is given explicitly because the data starts with a zero byte; taken as a C string
    // it would be empty.
    tvm::wire::write(mixed, QByteArray("\x00\xFF", 2));
    tvm::wire::write(mixed, uint32_t(0xFFFFFFFF));
    EXPECT_EQ(mixed.bytes(), bytesOf({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) + le32(2) +
                                 bytesOf({0x00, 0xFF}) + bytesOf({0xFF, 0xFF, 0xFF, 0xFF}));
    const QByteArray bytes = mixed.bytes();
    WireReader reader(bytes);
    // The wire holds no type tags between values, so they have to be read in the order and with
    // the types they were written in.
    EXPECT_EQ(tvm::wire::read<int64_t>(reader), -2);
    EXPECT_EQ(tvm::wire::read<QByteArray>(reader), QByteArray("\x00\xFF", 2));
    EXPECT_EQ(tvm::wire::read<uint32_t>(reader), 4294967295u);
}

struct BadSink {
    const char *name;
    QByteArray text;
};

class SinkPorts : public testing::TestWithParam<BadSink> {};

// The digits are first wrapped in a well-formed text, so it is the number that must be refused and
// not the framing around it. Checking the kind of error keeps a failure for some other reason from
// passing. FAIL() returns from the test when a port is accepted.
TEST_P(SinkPorts, MalformedSinkFails) {
    const QByteArray bytes = text(GetParam().text);
    WireReader reader(bytes);
    try {
        readSinkPort(reader);
        FAIL() << "accepted " << GetParam().name;
    } catch (const WireError &error) {
        EXPECT_EQ(error.kind(), WireError::Kind::InvalidNumber);
    }
}

// A port must be plain ASCII digits with a value from 1 up to the int64_t maximum. Common number
// parsers would take "+5" or " 5", so these cases pin the stricter rule. The value beyond_int64 is
// exactly one above the maximum, and the last text consists of two bytes outside ASCII.
INSTANTIATE_TEST_SUITE_P(Texts, SinkPorts,
                         testing::Values(BadSink{"empty", ""}, BadSink{"zero", "0"},
                                         BadSink{"negative", "-5"}, BadSink{"plus", "+5"},
                                         BadSink{"blank", " 5"}, BadSink{"hex", "0x10"},
                                         BadSink{"beyond_int64", "9223372036854775808"},
                                         BadSink{"arabic_indic_digit", "\xD9\xA3"}),
                         [](const testing::TestParamInfo<BadSink> &info) {
                             return std::string(info.param.name);
                         });

// The other side of beyond_int64: the largest port is written as its 19 digits and read back
// unchanged, so the limit itself is still accepted and the first refused value is the next one.
TEST(CallWire, SinkPortRange) {
    WireWriter writer;
    writeSinkPort(writer, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(writer.bytes(), text("9223372036854775807"));
    const QByteArray bytes = writer.bytes();
    WireReader reader(bytes);
    EXPECT_EQ(readSinkPort(reader), std::numeric_limits<int64_t>::max());
}

} // namespace test_call_wire
