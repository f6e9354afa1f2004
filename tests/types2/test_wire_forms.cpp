// The wire form of the sync, transfer, pairing, sign-in, report, event-log,
// preference and application records: golden bytes, replies that must fail,
// the arrival order of sets and maps, and round trips of the largest values.
#include "WireBytes.h"

#include "ffi/api/types/AcceptEvent.h"
#include "ffi/api/types/AccountFileUsage.h"
#include "ffi/api/types/AccountUsage.h"
#include "ffi/api/types/AppLogStatus.h"
#include "ffi/api/types/ChangeNotification.h"
#include "ffi/api/types/EventLogs.h"
#include "ffi/api/types/FileIntegrityEvent.h"
#include "ffi/api/types/FolderIntegrityEvent.h"
#include "ffi/api/types/ImportTarget.h"
#include "ffi/api/types/InflightNotification.h"
#include "ffi/api/types/Inventory.h"
#include "ffi/api/types/OfferEvent.h"
#include "ffi/api/types/PairUrl.h"
#include "ffi/api/types/Preference.h"
#include "ffi/api/types/RestoreOptions.h"
#include "ffi/api/types/SecReportRow.h"
#include "ffi/api/types/SecurityReportFormat.h"
#include "ffi/api/types/SigninResult.h"
#include "ffi/api/types/Startup.h"
#include "ffi/api/types/StatusReport.h"
#include "ffi/api/types/SysMessage.h"
#include "ffi/api/types/TotpState.h"
#include "ffi/api/types/UpdateStatus.h"

#include <functional>

namespace test_wire_forms {

using namespace wirebytes;

namespace {

// Holds the encoding to fixed bytes and checks decoding from both sides: valid bytes must give the
// expected value, malformed ones a WireError of a given kind. Golden rows pair a value with bytes
// assembled by hand from the helpers of wirebytes, so encoder and decoder are each measured
// against the same outside reference. The arrival-order tests decode input with repeated elements
// that a set or map must collapse. The round trips cover records too large to spell out and rely
// on encoder and decoder agreeing with each other. The two ids here are distinct, so swapped uuid
// fields would be noticed.
const QUuid kFolder(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
const QUuid kWireSecret(QStringLiteral("{ffeeddcc-bbaa-9988-7766-554433221100}"));

// The id is a version 5 uuid derived from the name, so it is the same on every call. Two summaries
// with the same name and different headers therefore differ in the header alone, which the test of
// usage by folder depends on.
Summary folder(const QString &name, uint16_t header = 0) {
    return {header,
            QUuid::createUuidV5(kFolder, name),
            name,
            Cipher::xChaCha20Poly1305,
            KeyDerivation::argon2Id,
            1};
}

struct GoldenCase {
    const char *name;
    // Produced by the encoder when the row is built; the field below is written out by hand.
    QByteArray encoded;
    QByteArray expected;
    // Hides the value's type, so rows for different records fit in one table.
    std::function<bool(const QByteArray &)> readsBack; // decodes to the value encoded
};

void PrintTo(const GoldenCase &row, std::ostream *out) {
    *out << row.name;
}

// Encodes the value at once and keeps a copy of it inside the returned function, which decodes the
// bytes it is given and compares the result through the type's own Traits.
template <typename T> GoldenCase golden(const char *name, const T &value, const QByteArray &bytes) {
    return {name, encode(value), bytes,
            [value](const QByteArray &b) { return tvm::Traits<T>::equal(decode<T>(b), value); }};
}

class GoldenBytes : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenBytes, EncodeAndDecode) {
    // Hex with spaces makes a failure readable byte by byte.
    EXPECT_EQ(GetParam().encoded.toHex(' ').toStdString(),
              GetParam().expected.toHex(' ').toStdString());
    // Decodes the handwritten bytes, not the encoder's output, so a mistake made alike in both
    // directions cannot cancel itself out.
    EXPECT_TRUE(GetParam().readsBack(GetParam().expected));
}

// The false read flag of a message, a single byte that stands between its priority and its level.
const QByteArray kUnread = bytesOf({0});

// Variants and enumerations start with their index as le32, and optionals with one byte, 0 for
// absent or 1 followed by the value. In canceledAborted the first 3 selects transferError, the
// second 3 canceled, and the 4 is aborted. The double 30.0 is 0x403E000000000000, sent lowest byte
// first. Retry counts take 32 bits where ids take 64, and a total size travels as decimal text, so
// no files gives the text "0". The accented letter checks that text is sent as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Examples, GoldenBytes,
    testing::Values(
        golden("number30", Preference(Preference_Number{30.0}),
               le32(1) + bytesOf({0, 0, 0, 0, 0, 0, 0x3E, 0x40})),
        golden("boolTrue", Preference(Preference_Bool{true}), le32(0) + bytesOf({1})),
        golden("string", Preference(Preference_String{"dark"}), le32(2) + text("dark")),
        golden("stringList", Preference(Preference_StringList{{"a", "é"}}),
               le32(3) + le32(2) + text("a") + text("\xC3\xA9")),
        golden("createVault", EventLogType(EventLogType_CreateVault{}), le32(0)),
        golden("setVaultMeta", EventLogType(EventLogType_SetVaultMeta{}), le32(3)),
        golden("createSecret", EventLogType(EventLogType_CreateSecret{kWireSecret}),
               le32(4) + uuid(kWireSecret)),
        golden("deleteSecret", EventLogType(EventLogType_DeleteSecret{kWireSecret}),
               le32(6) + uuid(kWireSecret)),
        golden("folderRecord", FolderIntegrityEvent(FolderIntegrityEvent_Record{}), le32(3)),
        golden("folderComplete", FolderIntegrityEvent(FolderIntegrityEvent_Complete{}), le32(5)),
        golden("fileComplete", FileIntegrityEvent(FileIntegrityEvent_Complete{}), le32(5)),
        golden("readFile", FileIntegrityEvent(FileIntegrityEvent_ReadFile{{"f", "s", "n"}, 7}),
               le32(3) + text("f") + text("s") + text("n") + u64(7)),
        golden("messageBuiltHere",
               SysMessage{.created = "2026-01-02T03:04:05Z",
                          .title = "Sync failed",
                          .priority = 80,
                          .level = SysMessageLevel::error},
               bytesOf({0}) + text("2026-01-02T03:04:05Z") + text("Sync failed") + bytesOf({0}) +
                   bytesOf({0}) + u64(80) + kUnread + le32(2)),
        golden("messageStored",
               SysMessage{5, "t0", "New app release", "1.2.0", "body", 100, true,
                          SysMessageLevel::done},
               bytesOf({1}) + u64(5) + text("t0") + text("New app release") + bytesOf({1}) +
                   text("1.2.0") + bytesOf({1}) + text("body") + u64(100) + bytesOf({1}) + le32(4)),
        golden("unsignedUpdate",
               UpdateStatus{"windows", 1, true, "1.2.0", 2, "Installer", "https://d/x.exe", "ab",
                            4096, std::nullopt, "https://d/notes"},
               text("windows") + u64(1) + bytesOf({1}) + text("1.2.0") + u64(2) +
                   text("Installer") + text("https://d/x.exe") + text("ab") + u64(4096) +
                   bytesOf({0}) + text("https://d/notes")),
        golden("canceledAborted",
               InflightNotification(InflightNotification_TransferError{
                   1, 2, TransferError_Canceled{CancelReason::aborted}}),
               le32(3) + u64(1) + u64(2) + le32(3) + le32(4)),
        golden("transferRetry",
               InflightNotification(InflightNotification_TransferRetry{1, 2, 3, 5}),
               le32(2) + u64(1) + u64(2) + u32(3) + u32(5)),
        golden("transferAdded",
               InflightNotification(InflightNotification_TransferAdded{
                   1, 2, "u", "n", TransferOperation_Move{"d"}}),
               le32(0) + u64(1) + u64(2) + text("u") + text("n") + le32(2) + text("d")),
        golden("importTarget", ImportTarget{ImportFormat::bitwardenCsv, "/tmp/p.csv", "p"},
               le32(2) + text("/tmp/p.csv") + text("p")),
        golden("onePassword", ImportFormat::onePasswordCsv, le32(0)),
        golden("macos", ImportFormat::macosCsv, le32(5)),
        golden("csv", SecurityReportFormat::csv, le32(0)),
        golden("json", SecurityReportFormat::json, le32(1)),
        golden("serverOrigin", PairUrl(PairUrl_ServerOriginUrl{"https://s"}),
               le32(1) + text("https://s")),
        golden("withLogin", PairUrl(PairUrl_WithLogin{"https://s", "u", "p"}),
               le32(2) + text("https://s") + text("u") + text("p")),
        golden("locked", SigninResult(SigninResult_Locked{}), le32(1)),
        golden("noFiles", AccountFileUsage{}, le32(0) + text("0")),
        golden("secReportRow",
               SecReportRow{Document{kFolder, kWireSecret, {}, {}}, std::nullopt, 2, true},
               uuid(kFolder) + uuid(kWireSecret) + le32(0) + le32(0) + text("") + text("") + le32(0) +
                   bytesOf({0}) + bytesOf({0}) + bytesOf({0}) + bytesOf({2, 1})),
        golden("totp", TotpState{30, "123456"}, u64(30) + text("123456")),
        golden("logs", AppLogStatus{"/l/a.jsonl", 9, {"a", "b"}, 2048},
               text("/l/a.jsonl") + u64(9) + le32(2) + text("a") + text("b") + u64(2048))),
    [](const testing::TestParamInfo<GoldenCase> &info) { return std::string(info.param.name); });

struct Malformed {
    const char *name;
    QByteArray bytes;
    // Reads one value of the type under test and may throw; the result itself is of no interest.
    std::function<void(WireReader &)> read;
    WireError::Kind kind;
};

void PrintTo(const Malformed &row, std::ostream *out) {
    *out << row.name;
}

// Turns a type into a plain function, so that a row can name what to decode without the table
// depending on that type.
template <typename T> std::function<void(WireReader &)> reads() {
    return [](WireReader &reader) { tvm::wire::read<T>(reader); };
}

class MalformedReplies : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedReplies, FailTheDecoding) {
    // The reader is made outside the try block, so only the decoding itself is expected to throw.
    WireReader reader(GetParam().bytes);
    try {
        GetParam().read(reader);
        // Reached only when the malformed bytes were accepted. Without this line such a row would
        // pass silently.
        ADD_FAILURE() << "decoded";
    } catch (const WireError &error) {
        // The kind matters as well: a row that fails for another reason, such as running out of
        // bytes, must not count as a success.
        EXPECT_EQ(error.kind(), GetParam().kind);
    }
}

using K = WireError::Kind;
// The numeric rows mostly use the first index past the end: SysMessageLevel runs from 0 to 4, so 5
// must fail. A bad enumeration value is EnumRange and a bad union tag UnknownTag, also for -1.
// Some rows put the fault deeper: cancelReasonFive has a valid tag 3 and then a reason of 5, and
// levelInsideMessage is sound up to its last field. A uuid needs 16 bytes, so 15 are refused, and
// a size must consist of digits, which rules out "1e9".
INSTANTIATE_TEST_SUITE_P(
    Tags, MalformedReplies,
    testing::Values(
        Malformed{"levelFive", le32(5), reads<SysMessageLevel>(), K::EnumRange},
        Malformed{"levelInsideMessage",
                  bytesOf({0}) + text("") + text("") + bytesOf({0, 0}) + u64(0) + kUnread + le32(5),
                  reads<SysMessage>(), K::EnumRange},
        Malformed{"cancelReasonFive", le32(3) + le32(5), reads<TransferError>(), K::EnumRange},
        Malformed{"importFormatSix", le32(6), reads<ImportFormat>(), K::EnumRange},
        Malformed{"signinTagTwo", le32(2), reads<SigninResult>(), K::UnknownTag},
        Malformed{"inflightTagFive", le32(5) + u64(1) + u64(2), reads<InflightNotification>(),
                  K::UnknownTag},
        Malformed{"operationTagFour", le32(4), reads<TransferOperation>(), K::UnknownTag},
        Malformed{"folderEventTagSix", le32(6), reads<FolderIntegrityEvent>(), K::UnknownTag},
        Malformed{"failureTagThree", le32(1) + text("f") + le32(3), reads<FolderIntegrityEvent>(),
                  K::UnknownTag},
        Malformed{"eventLogTagSeven", le32(7), reads<EventLogType>(), K::UnknownTag},
        Malformed{"preferenceTagFour", le32(4), reads<Preference>(), K::UnknownTag},
        Malformed{"pairUrlNegative", le32(-1), reads<PairUrl>(), K::UnknownTag},
        Malformed{"secretIdOfFifteenBytes", le32(4) + le32(15) + QByteArray(15, 1),
                  reads<EventLogType>(), K::InvalidUuid},
        Malformed{"totalSizeNotDigits", le32(0) + text("1e9"), reads<AccountFileUsage>(),
                  K::InvalidNumber}),
    [](const testing::TestParamInfo<Malformed> &info) { return std::string(info.param.name); });

// Sets and maps keep the order in which their elements first arrived; a
// repeated element counts once, a repeated key takes its last value.
TEST(ArrivalOrder, FileTransfersSet) {
    // Writes one file as its three strings; only the last one varies here.
    const auto file = [](const char *name) { return text("f") + text("s") + text(name); };
    // Four uploads are announced and sent, b, a, b and c, followed by an empty set of downloads.
    // The count on the wire includes the repeated b, so a reader must consume all four elements
    // even though three remain.
    const FileTransfersSet set =
        decode<FileTransfersSet>(le32(4) + file("b") + file("a") + file("b") + file("c") + le32(0));
    // Fatal, because the lines below index into the items.
    ASSERT_EQ(set.uploads.size(), 3);
    EXPECT_EQ(set.uploads.items()[0].fileName, "b");
    EXPECT_EQ(set.uploads.items()[1].fileName, "a");
    EXPECT_EQ(set.uploads.items()[2].fileName, "c");
    EXPECT_TRUE(set.downloads.isEmpty());
    // The same file under another folder is another file.
    EXPECT_FALSE(set.uploads.contains(ExternalFile{"g", "s", "b"}));
    // All three strings match here, which shows that the lookup above fails because of the folder
    // alone.
    EXPECT_TRUE(set.uploads.contains(ExternalFile{"f", "s", "b"}));
}

TEST(ArrivalOrder, AccountFileUsageByFolder) {
    const Summary second = folder("Second");
    const Summary first = folder("First");
    // Differs from `second` only in its header: a key of its own.
    const Summary secondAgain = folder("Second", 7);
    // Writes the value stored for one folder: its size as decimal text, then the number of entries
    // and the entries themselves. The count comes from the list, so the two cannot disagree.
    const auto files = [](const char *bytes, std::initializer_list<QByteArray> entries) {
        QByteArray out = text(bytes) + le32(int32_t(entries.size()));
        for (const QByteArray &entry : entries)
            out += entry;
        return out;
    };
    // The set under key a names x twice and must decode to a single x.
    const QByteArray entryA = text("a") + le32(2) + text("x") + text("x");
    const QByteArray entryB = text("b") + le32(0);
    // Four pairs arrive for three distinct keys: Second, First, Second with header 7, and Second
    // again. The last pair has to replace the value of the first one without moving it to the end.
    const AccountFileUsage usage =
        decode<AccountFileUsage>(le32(4) + encode(second) + files("10", {entryA}) + encode(first) +
                                 files("20", {}) + encode(secondAgain) + files("30", {}) +
                                 encode(second) + files("40", {entryB, entryA}) + text("100"));

    // Fatal, since three entries are indexed below.
    ASSERT_EQ(usage.byFolder.size(), 3);
    const auto &entries = usage.byFolder.entries();
    EXPECT_EQ(entries[0].first, second);
    EXPECT_EQ(entries[1].first, first);
    EXPECT_EQ(entries[2].first, secondAgain);
    // The repeated folder kept its place and took the later value.
    EXPECT_EQ(entries[0].second.first, UInt128(40));
    // The later value replaces the earlier one as a whole. Had the two inner maps been merged, a
    // would come first, as it arrived with the first value; here b leads.
    const auto &inner = entries[0].second.second;
    ASSERT_EQ(inner.size(), 2);
    EXPECT_EQ(inner.entries()[0].first, "b");
    EXPECT_EQ(inner.entries()[1].first, "a");
    EXPECT_EQ(inner.value("a")->items(), std::vector<QString>{"x"});
    EXPECT_EQ(usage.totalSize, UInt128(100));
}

TEST(ArrivalOrder, TrackedChangesFolders) {
    // One change is a tag followed by an id: 0 for created here and 2 for deleted below.
    const QByteArray created = le32(0) + uuid(kWireSecret);
    const QByteArray deleted = le32(2) + uuid(kWireSecret);
    // Four empty collections come before the folders and must be read first. Then three pairs
    // follow: kWireSecret with one change, kFolder with none, and kWireSecret again with two. The
    // second list replaces the first, so the result holds created and deleted once each rather
    // than created twice.
    const TrackedChanges changes = decode<TrackedChanges>(
        le32(0) + le32(0) + le32(0) + le32(0) + le32(3) + uuid(kWireSecret) + le32(1) + created +
        uuid(kFolder) + le32(0) + uuid(kWireSecret) + le32(2) + created + deleted);
    ASSERT_EQ(changes.folders.size(), 2);
    EXPECT_EQ(changes.folders.entries()[0].first, kWireSecret);
    EXPECT_EQ(changes.folders.entries()[1].first, kFolder);
    EXPECT_EQ(*changes.folders.value(kWireSecret),
              (std::vector<TrackedFolderChange>{TrackedFolderChange_Created{kWireSecret},
                                                TrackedFolderChange_Deleted{kWireSecret}}));
}

// Needs a type with equality and a hash. It cannot notice a layout that is wrong in the same way
// in both directions; the golden rows are there for that.
template <typename T> void expectRoundTrip(const T &value) {
    const QByteArray bytes = encode(value);
    const T back = decode<T>(bytes);
    EXPECT_EQ(back, value);
    // Equal values must hash alike, or a decoded value used as a key would not be found.
    EXPECT_EQ(qHash(back), qHash(value));
    // Encoding again reveals a difference that equality might not look at, such as the order of a
    // collection.
    EXPECT_EQ(encode(back), bytes);
}

// The length of 4 is passed explicitly because the data begins with a zero byte; without it
// QByteArray would treat that byte as the end of the string and be empty. The bytes 0xFE and 0xFF
// are not valid UTF-8, so handling the key as text would damage it.
TrustedDevice device(const char *publicId) {
    return {QByteArray("\x00\x01\xfe\xff", 4), R"({"computerName":"desk"})", "2026-02-03T04:05:06Z",
            publicId};
}

// Fills the collections of the response with at least one entry, so that none is tested only in
// its empty form. The header 65535 is the largest a uint16_t can hold, and one server origin uses
// its address as its name.
SignInResponse fullResponse() {
    return {{"0xabc", "Ann"},
            DocumentCount{{{kFolder, 3}}, {{11, 2}}, {{"work", 4}}, 1},
            {folder("Main", 65535), folder("Archive")},
            device("this"),
            {{"Home", "https://sync.example.org"}, {"file:///tmp/s", "file:///tmp/s"}},
            {device("this"), device("other")},
            {5, 2, 1, 0, 1}};
}

// Without files the file state stays an empty optional instead of an empty commit. The commit text
// feeds both the file state and one folder, so c1 and c2 give statuses that cannot be mistaken for
// each other.
SyncStatus status(const char *commit, bool files) {
    std::optional<CommitState> fileState;
    if (files)
        fileState = CommitState{QString(commit) + "-files"};
    return {"root", {"i"}, {"a"}, {"d"}, fileState, {{kFolder, {commit}}, {kWireSecret, {"other"}}}};
}

TEST(RoundTrip, SignInResponse) {
    expectRoundTrip(fullResponse());
    // The same response once more, now behind the tag of a union, with Locked below as the variant
    // that has nothing after its tag.
    expectRoundTrip(SigninResult(SigninResult_Success{fullResponse()}));
    expectRoundTrip(SigninResult(SigninResult_Locked{}));
}

TEST(RoundTrip, StatusReport) {
    FileTransfersSet transfers;
    transfers.uploads.insert({"f", "s", "up.bin"});
    transfers.downloads.insert({"f", "s", "down.bin"});
    // Differs from the line above only in its second string, so both downloads must survive the
    // trip as separate files.
    transfers.downloads.insert({"f", "t", "down.bin"});
    // The first server has a file state and transfers, while the second has neither, so a present
    // and an absent optional follow one another in one encoding. A byte too many or too few in the
    // first would upset the reading of the second.
    const StatusReport report{
        status("c1", true),
        {{{"Home", "https://sync.example.org"}, {status("c2", true), transfers}},
         {{"Bare", "file:///tmp/s"}, {status("c1", false), {}}}}};
    expectRoundTrip(report);
    // The local status leads, then each server with its status and transfers.
    EXPECT_EQ(encode(report).left(encode(status("c1", true)).size()), encode(status("c1", true)));
}

TEST(RoundTrip, OtherRecords) {
    // One tracked change is shared by the outcome and by the remote result, which places it at two
    // depths of the same notification.
    TrackedChanges tracked;
    tracked.folders.insert(kFolder, {TrackedFolderChange_Updated{kWireSecret}});
    const RemoteResult result{{"Home", "https://h"},
                              RemoteResultValue_Ok{MergeOutcome{1, tracked}}};
    expectRoundTrip(ChangeNotification{"a", "b", "c", MergeOutcome{1, tracked}, result});

    AccountFileUsage files;
    // The largest 128-bit size has 39 decimal digits, far beyond what a 64-bit number could carry
    // through the text form.
    files.byFolder.insert(folder("Main"), {UInt128::max(), {{"k", {"v", "w"}}}});
    files.totalSize = UInt128::max();
    // UInt128(1, 2) is 2^64 + 2. Its halves differ and neither is zero, so swapping or dropping
    // one would change the value.
    expectRoundTrip(AccountUsage{{UInt128(1, 2), {{folder("Main"), 3, 4}}}, files});

    // Puts an event without an id before one that has it, so the second record starts in the right
    // place only if the first consumed nothing beyond its tag.
    expectRoundTrip(
        EventLogs{{{"2026-01-01T00:00:00Z", "c0", "x", 7, EventLogType_CreateVault{}},
                   {"2026-01-02T00:00:00Z", "c1", "y", 8, EventLogType_UpdateSecret{kWireSecret}}}});
    expectRoundTrip(
        Inventory{"0xabc", folder("Identity"), {folder("A"), folder("B")}, true, "Ada"});
    expectRoundTrip(RestoreOptions{{folder("A")}});
    expectRoundTrip(Startup{{{"0xabc", "Ann"}, {"0xdef", "Bob"}}});
    // A union inside a union, with the record of the file between the two tags.
    expectRoundTrip(FileIntegrityEvent(
        FileIntegrityEvent_Failure{{"f", "s", "n"}, IntegrityFailure_Corrupted{"p", "e", "a"}}));
    expectRoundTrip(AcceptEvent(AcceptEvent_Finished{{"0xabc", "Ann"}}));
    expectRoundTrip(AcceptEvent(AcceptEvent_CredentialsNeeded{"https://dav.example.org/"}));
    expectRoundTrip(OfferEvent(OfferEvent_Finished{{"raw", R"({"computerName":"C"})", "t", "id"}}));
    expectRoundTrip(PairUrl(PairUrl_WithLogin{"data:,x", "ada", "pw"}));
    // Here the optional field id is present and the flag false, the reverse of the golden row, so
    // between them both states of each are covered.
    expectRoundTrip(SecReportRow{Document{kFolder, kWireSecret, {}, {}}, QString("field-1"), 4, false});
}

} // namespace

} // namespace test_wire_forms
