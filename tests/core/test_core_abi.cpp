// Drives the built core library through its exports only, as the
// application does: every call answers once, bad ids and bad pointers answer
// without a crash, references are counted, the log and the application
// folder behave.
#include "CoreHost.h"
#include "TimeScale.h"
#include "ffi/api/types/AccountInfo.h"
#include "ffi/api/types/AppLogStatus.h"
#include "ffi/api/types/Preference.h"
#include "ffi/api/types/Startup.h"
#include "ffi/calls/CallTable.h"
#include "ffi/codec/ValueCodec.h"
#include "ffi/codec/WireReader.h"
#include "ffi/codec/WireWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

using Message = CoreHost::Message;
using namespace std::chrono_literals;

using tvm::calls::CallKind;

// Throws for an id that is not in the table, so a test row with a wrong id fails with that id in
// the message.
const tvm::calls::CallInfo &callInfo(int32_t id) {
    const tvm::calls::CallInfo *call = tvm::calls::findCall(id);
    if (!call)
        throw std::logic_error("no call " + std::to_string(id));
    return *call;
}

// Tells when a stream is over. Other actions, success among them, are events after which more may
// follow.
bool isTerminal(const Message &m) {
    return m.action == CORELIB_ACTION_ERROR || m.action == CORELIB_ACTION_STREAM_END ||
           m.action == CORELIB_ACTION_PANIC;
}

// A line that is not a JSON object gives an empty object, for which messageOf() answers an empty
// string, so a malformed line matches none of the messages looked for.
QJsonObject parseLine(const QString &line) {
    return QJsonDocument::fromJson(line.toUtf8()).object();
}

QString messageOf(const QJsonObject &line) {
    return line.value("fields").toObject().value("message").toString();
}

// Asks the library for the log's last lines. The optional count is written as a flag and, only
// when the flag is true, a 64-bit number: no limit is just false, a limit of 1 is true followed by
// 1.
QStringList logTail(void *application, std::optional<uint64_t> lines = std::nullopt) {
    CoreHost &core = CoreHost::instance();
    const Message reply = core.callSync(2, [&](WireWriter &w) {
        core.writeHandle(w, "Application", application);
        w.writeBool(lines.has_value());
        if (lines)
            w.writeU64(*lines);
    });
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so works only in
    // functions that return void.
    EXPECT_EQ(reply.action, CORELIB_ACTION_SUCCESS);
    WireReader reader(reply.payload);
    QStringList out;
    const int32_t count = reader.readCount(4);
    for (int32_t i = 0; i < count; ++i)
        out.append(reader.readText());
    return out;
}

// Compares the whole message field, not a part of it, so a line that merely contains the text does
// not count.
bool tailHasMessage(const QStringList &tail, const QString &message) {
    return std::any_of(tail.begin(), tail.end(),
                       [&](const QString &line) { return messageOf(parseLine(line)) == message; });
}

// The fixture of nearly all tests here. GoogleTest runs SetUpTestSuite once for each suite, and
// each class derived from this one is a suite of its own with its own folder and application
// object. The loaded library and the mailbox are shared by all of them, so tests must not count on
// a library that has just started.
class CoreAbi : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CoreHost &core = CoreHost::instance();
        ASSERT_EQ(core.call(6).action, CORELIB_ACTION_SUCCESS);
        // Written before the application object exists: it waits in memory.
        ASSERT_EQ(core.call(9, [](WireWriter &w) { w.writeText("line before the folder"); }).action,
                  CORELIB_ACTION_SUCCESS);
        documents = new QTemporaryDir;
        application = core.newApplication(documents->path());
        QFile log(appRoot() + "/logs/app.log");
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        // Kept as a copy taken right after the application was created, because a later test
        // deletes the log and the early lines would be gone from the file by then.
        firstLog = log.readAll();
    }
    static void TearDownTestSuite() {
        delete documents;
        documents = nullptr;
    }

    static QString appRoot() { return documents->path(); }

    CoreHost &core = CoreHost::instance();
    HostMailbox &box = HostMailbox::instance();
    static QTemporaryDir *documents;
    static void *application;
    static QByteArray firstLog;
};

QTemporaryDir *CoreAbi::documents = nullptr;
void *CoreAbi::application = nullptr;
QByteArray CoreAbi::firstLog;

// Goes through the whole call table. Each call is first sent as the wrong kind and then as its own
// kind, with nothing but its receiver and, for a stream, its sink. Built calls that need more
// arguments may therefore answer with an error; for them the test asks mainly that an answer
// comes, and that it comes once.
TEST_F(CoreAbi, EveryDescribedCallAnswersOnceWithItsKindAndUnbuiltCallsSayWhich) {
    void *account = core.newAccount();
    void *pairing = core.newPairing();
    // What the core builds so far; every other described call must say so.
    const std::set<int32_t> built{
        1,   2,   3,   4,   5,   6,   9,   11,  12,  16,  17,  18,  19,  20,  21,  22,
        23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  36,  37,  38,  39,  40,  46,
        47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,
        63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  80,
        81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,
        97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,
        113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128,
        129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145};
    std::vector<int64_t> ports;

    for (const tvm::calls::CallInfo &call : tvm::calls::callTable()) {
        const int32_t id = call.id;
        SCOPED_TRACE(id);
        // Opened for each call, but written into the arguments and watched only for streams.
        const int64_t sinkPort = box.openPort();
        const auto args = [&](WireWriter &w) {
            if (call.receiver) {
                using tvm::calls::HandleType;
                const HandleType type = *call.receiver;
                // A receiver that is neither an application nor a pairing gets the account handle.
                void *handle = type == HandleType::Application     ? application
                               : type == HandleType::PairingAccept ? pairing
                                                                   : account;
                core.writeHandle(w, tvm::calls::handleTypeName(type).data(), handle);
            }
            if (call.kind == CallKind::stream)
                w.writeText(QString::number(sinkPort));
        };
        // Compared with startsWith, so the library may add more text after these words.
        const QString unbuilt = QStringLiteral("Call %1 (%2) is not built")
                                    .arg(id)
                                    .arg(QLatin1StringView(call.operation));

        // Dispatched as the other kind, every call is refused before its
        // arguments are read.
        const Message wrongKind = call.kind == CallKind::sync ? core.call(id) : core.callSync(id);
        EXPECT_EQ(wrongKind.action, CORELIB_ACTION_ERROR) << wrongKind.text().toStdString();

        if (call.kind == CallKind::sync) {
            const Message reply = core.callSync(id, args);
            EXPECT_NE(reply.action, 0xFF);
            // The list of built ids decides which answer is right: once a call is built, its id
            // has to be added there, or the checks for the unbuilt text fail.
            if (!built.contains(id)) {
                // A call whose table entry has no error decoder gives the same text as a panic
                // instead of an error.
                EXPECT_EQ(reply.action,
                          call.hasErrorDecoder ? CORELIB_ACTION_ERROR : CORELIB_ACTION_PANIC);
                EXPECT_TRUE(reply.text().startsWith(unbuilt)) << reply.text().toStdString();
            }
            // A synchronous call has no port, so there is nothing to look through for a second
            // message at the end.
            continue;
        }
        const int64_t port = box.openPort();
        // Remembered so that the loop at the end can look for a second message on this port.
        ports.push_back(port);
        core.dispatchAsync(id, port, args);
        const auto reply = box.next(port);
        ASSERT_TRUE(reply);
        if (call.kind == CallKind::stream) {
            // The start call answers at once; the failure goes to the sink.
            EXPECT_EQ(reply->action, CORELIB_ACTION_SUCCESS);
            ports.push_back(sinkPort);
            std::optional<Message> event;
            // Other events may come before the one that ends the stream, so they are read and
            // dropped until a terminal one arrives.
            do {
                event = box.next(sinkPort);
                ASSERT_TRUE(event);
            } while (!isTerminal(*event));
            EXPECT_EQ(event->action, CORELIB_ACTION_ERROR);
            // A built stream of an account that is not signed in says so, but
            // never that it is unbuilt.
            if (built.contains(id)) {
                EXPECT_FALSE(event->text().contains("not built")) << event->text().toStdString();
            } else {
                EXPECT_TRUE(event->text().startsWith(unbuilt)) << event->text().toStdString();
            }
        } else if (!built.contains(id)) {
            EXPECT_EQ(reply->action,
                      call.hasErrorDecoder ? CORELIB_ACTION_ERROR : CORELIB_ACTION_PANIC);
            EXPECT_TRUE(reply->text().startsWith(unbuilt)) << reply->text().toStdString();
        }
    }
    // One shared grace period, then no port holds a second message.
    EXPECT_TRUE(box.staysQuiet(box.openPort(), 200ms));
    // A timeout of zero only looks at what is already queued. The wanted answers were taken out
    // above, so whatever is still found here is one too many. Because the wait before this loop is
    // shared, the test pays its 200 ms once and not for each port.
    for (const int64_t port : ports)
        EXPECT_FALSE(box.next(port, 0ms)) << "second message on port " << port;
}

class UnknownCallIds : public CoreAbi, public ::testing::WithParamInterface<int32_t> {};

// The same text is expected both ways, through a port and as a direct reply, and the asynchronous
// call also carries an argument that must make no difference.
TEST_P(UnknownCallIds, AnswerAnErrorNamingTheId) {
    const int32_t id = GetParam();
    const QString expected = QStringLiteral("The core library has no call %1.").arg(id);
    const Message async = core.call(id, [](WireWriter &w) { w.writeText("ignored"); });
    EXPECT_EQ(async.action, CORELIB_ACTION_ERROR);
    EXPECT_EQ(async.text(), expected);
    const Message sync = core.callSync(id);
    EXPECT_EQ(sync.action, CORELIB_ACTION_ERROR);
    EXPECT_EQ(sync.text(), expected);
}

// 0, -1 and INT32_MAX try the edges, 7 and 78 are gaps between ids in use, and 146 follows
// directly after 145, the highest id in the list of built calls.
INSTANTIATE_TEST_SUITE_P(Ids, UnknownCallIds, ::testing::Values(0, 7, 78, 146, -1, INT32_MAX));

// Call 17 is a synchronous call and 83 an asynchronous one. Each is sent the other way round here,
// and the error text has to say which kind the call is.
TEST_F(CoreAbi, CallsDispatchedWithTheWrongKindAnswerAnError) {
    const Message asyncOfSync = core.call(17, [](WireWriter &w) { w.writeText("a.txt"); });
    EXPECT_EQ(asyncOfSync.action, CORELIB_ACTION_ERROR);
    EXPECT_TRUE(asyncOfSync.text().contains("synchronous"));
    const Message syncOfAsync = core.callSync(83);
    EXPECT_EQ(syncOfAsync.action, CORELIB_ACTION_ERROR);
    EXPECT_TRUE(syncOfAsync.text().contains("not synchronous"));
}

struct BadHandle {
    const char *name;
    int32_t callId; // an async, sync or stream call taking that receiver
    // A function and not a ready pointer: the rows are made when the tests are registered, before
    // SetUpTestSuite has initialised the library, while some of these pointers come from calls
    // into it.
    std::function<void *(CoreHost &)> pointer;
};

class BadHandles : public CoreAbi, public ::testing::WithParamInterface<BadHandle> {};

// The pointer is written as a bare number instead of through writeHandle(), which would first ask
// the library to retain it. The refusal has to come as the reply to the call itself, for a stream
// call too, and nothing may reach the sink.
TEST_P(BadHandles, GetAPanicReplyAndNoCrash) {
    const BadHandle &bad = GetParam();
    void *pointer = bad.pointer(core);
    const int64_t sinkPort = box.openPort();
    const auto args = [&](WireWriter &w) {
        w.writeU64(uint64_t(reinterpret_cast<uintptr_t>(pointer)));
        w.writeText(QString::number(sinkPort));
    };
    // The call table decides the way, so one test body serves synchronous, asynchronous and stream
    // calls.
    const Message reply = callInfo(bad.callId).kind == CallKind::sync
                              ? core.callSync(bad.callId, args)
                              : core.call(bad.callId, args);
    EXPECT_EQ(reply.action, CORELIB_ACTION_PANIC);
    EXPECT_TRUE(reply.text().contains("not a live")) << reply.text().toStdString();
    EXPECT_TRUE(box.staysQuiet(sinkPort, 50ms));
}

// Its address is valid, readable memory that the library did not hand out, so it has to be refused
// for not being a handle and not for being unreadable.
int g_notAHandle = 0;

INSTANTIATE_TEST_SUITE_P(
    Pointers, BadHandles,
    ::testing::Values(
        BadHandle{"Null", 4, [](CoreHost &) { return nullptr; }},
        BadHandle{"Small", 88, [](CoreHost &) { return reinterpret_cast<void *>(0x10); }},
        BadHandle{"Global", 2, [](CoreHost &) -> void * { return &g_notAHandle; }},
        BadHandle{"HeapJunk", 122,
                  [](CoreHost &) -> void * {
                      // Freed at once: the pointer must be refused unread.
                      void *p = std::malloc(64);
                      // The address is kept as a number because the value of a pointer may no
                      // longer be used once its memory is freed.
                      const auto address = reinterpret_cast<uintptr_t>(p);
                      std::free(p);
                      return reinterpret_cast<void *>(address);
                  }},
        BadHandle{"ReleasedAccount", 88,
                  [](CoreHost &c) {
                      // A new account has a single reference, so this one release ends it, and the
                      // call then gets a handle that was live a moment ago.
                      void *account = c.newAccount();
                      c.release("AccountUser", account);
                      return account;
                  }},
        BadHandle{"AccountAsApplication", 4, [](CoreHost &c) { return c.newAccount(); }},
        BadHandle{"PairingAsAccount", 122, [](CoreHost &c) { return c.newPairing(); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CoreAbi, AHandleLivesUntilItsLastReferenceIsReleased) {
    void *account = core.newAccount(); // one reference, the application's
    // Call 88 serves as a probe: an error reply means that the handle was accepted as live and the
    // call itself failed, a panic that the handle was refused.
    const auto callOn = [&](bool retainForCall) {
        return core.call(88, [&](WireWriter &w) {
            if (retainForCall)
                core.writeHandle(w, "AccountUser", account);
            else
                w.writeU64(uint64_t(reinterpret_cast<uintptr_t>(account)));
        });
    };
    // The count runs from 1 at creation to 3 after the two retains and to 2 after the release. The
    // three calls below leave it at 2, since each adds one and the core drops one. The next
    // release for this type brings it to 1.
    core.retain("AccountUser", account);
    core.retain("AccountUser", account);
    core.release("AccountUser", account);
    // Each call adds one reference that the core drops when it answers.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(callOn(true).action, CORELIB_ACTION_ERROR) << "still live, call not built";
    // A retain of another type neither counts nor harms.
    core.retain("Application", account);
    core.release("AccountUser", account);
    EXPECT_EQ(callOn(false).action, CORELIB_ACTION_ERROR) << "one reference left";
    core.release("AccountUser", account);
    EXPECT_EQ(callOn(false).action, CORELIB_ACTION_PANIC) << "gone after the last release";
    // Counting a released handle is ignored, and does not revive it.
    core.release("AccountUser", account);
    // A retain that comes after the end must not bring the handle back, so the call below has to
    // panic like the one before it.
    core.retain("AccountUser", account);
    EXPECT_EQ(callOn(false).action, CORELIB_ACTION_PANIC);
}

// Uses the exports directly, because callSync() frees its reply itself and would leave nothing to
// hand back twice.
TEST_F(CoreAbi, SyncRepliesAreFreedOnceAndForeignOnesIgnored) {
    auto dispatchSync = core.resolve<CoreLibSyncReply (*)(int32_t, uint8_t *, int32_t, int32_t)>(
        "corelib_dispatch_sync");
    auto freeReply = core.resolve<void (*)(CoreLibSyncReply)>("corelib_free_sync_reply");
    auto bufferNew = core.resolve<uint8_t *(*)(int32_t)>("corelib_buffer_new");
    // 999 is an id without a call, which gives an error reply with data in it. The buffer has a
    // capacity of 8 and a length of 0, so no arguments are sent.
    const CoreLibSyncReply reply = dispatchSync(999, bufferNew(8), 8, 0);
    ASSERT_NE(reply.data, nullptr);
    EXPECT_EQ(reply.data[0], CORELIB_ACTION_ERROR);
    freeReply(reply);
    freeReply(reply); // a second hand-back is ignored
    // Stack memory that the library did not allocate. There is no reply to check here: the test
    // passes if handing it back, and handing back a null reply after it, does no harm.
    uint8_t foreign[4] = {};
    freeReply(CoreLibSyncReply{foreign, 4, 0});
    freeReply(CoreLibSyncReply{nullptr, 0, 0});
}

TEST_F(CoreAbi, BuffersThatAreNotTheCoresOnesAreRefused) {
    auto dispatchAsync = core.resolve<void (*)(int32_t, int64_t, uint8_t *, int32_t, int32_t)>(
        "corelib_dispatch_async");
    auto bufferNew = core.resolve<uint8_t *(*)(int32_t)>("corelib_buffer_new");
    auto bufferFree = core.resolve<void (*)(uint8_t *, int32_t)>("corelib_buffer_free");

    // The test's own memory: refused and left for the test to free.
    auto *own = static_cast<uint8_t *>(std::malloc(8));
    int64_t port = box.openPort();
    // Call 6 succeeds with an empty argument buffer elsewhere in these tests, so a panic here
    // comes from the buffer and not from the call.
    dispatchAsync(6, port, own, 8, 0);
    auto reply = box.next(port);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->action, CORELIB_ACTION_PANIC);
    std::free(own);

    // A length beyond the capacity: refused, and the buffer is still freed.
    port = box.openPort();
    // A length of 9 in a buffer of 8 would make the reader run one byte past the end. The test
    // does not free this buffer, since the dispatch takes it over even when it refuses it.
    dispatchAsync(6, port, bufferNew(8), 8, 9);
    reply = box.next(port);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->action, CORELIB_ACTION_PANIC);

    // The application's failed-write path, and a pointer that is not ours.
    bufferFree(bufferNew(8), 8);
    uint8_t foreign[8] = {};
    bufferFree(foreign, 8);
}

// The path is far longer than the 8 bytes the buffer starts with, so the writer has to grow it
// through the library. The answer depends on the last four characters, ".png", so a path cut short
// on the way would not give image/png.
TEST_F(CoreAbi, ArgumentsThatOutgrowTheFirstBufferArriveWhole) {
    const QString path = documents->path() + QString(300, 'x') + ".png";
    const Message reply = core.callSync(17, [&](WireWriter &w) { w.writeText(path); });
    ASSERT_EQ(reply.action, CORELIB_ACTION_SUCCESS) << reply.text().toStdString();
    EXPECT_EQ(WireReader(reply.payload).readText(), "image/png");
}

TEST_F(CoreAbi, TheApplicationFolderAndLogAreOwnerOnly) {
    // Qt reports the owner's rights twice, as Owner and as User for the current user, so both sets
    // are listed. The comparison is exact, so any right for group or others fails it: folders have
    // to be 0700 and files 0600.
    const auto dirPerms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    const auto filePerms = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadUser | QFileDevice::WriteUser;
    EXPECT_EQ(QFileInfo(appRoot()).permissions(), dirPerms);
    EXPECT_EQ(QFileInfo(appRoot() + "/logs").permissions(), dirPerms);
    EXPECT_EQ(QFileInfo(appRoot() + "/accounts").permissions(), dirPerms);
    EXPECT_EQ(QFileInfo(appRoot() + "/logs/app.log").permissions(), filePerms);
}

TEST_F(CoreAbi, LogLinesCarryTheFieldsTheViewerReads) {
    ASSERT_EQ(core.call(9, [](WireWriter &w) { w.writeText("info from the app"); }).action,
              CORELIB_ACTION_SUCCESS);
    ASSERT_EQ(core.call(11, [](WireWriter &w) { w.writeText("warning from the app"); }).action,
              CORELIB_ACTION_SUCCESS);
    // The lines are found by their message, because the log also holds what the library and other
    // tests wrote. A line that is not found leaves its object empty, and the level check below
    // then fails.
    QJsonObject info, warn;
    for (const QString &line : logTail(application)) {
        const QJsonObject parsed = parseLine(line);
        if (messageOf(parsed) == "info from the app")
            info = parsed;
        if (messageOf(parsed) == "warning from the app")
            warn = parsed;
    }
    EXPECT_EQ(info.value("level").toString(), "INFO");
    EXPECT_EQ(warn.value("level").toString(), "WARN");
    EXPECT_EQ(messageOf(info), "info from the app");
    EXPECT_EQ(messageOf(warn), "warning from the app");
    EXPECT_EQ(info.value("target").toString(), "app");
    EXPECT_TRUE(
        QDateTime::fromString(info.value("timestamp").toString(), Qt::ISODateWithMs).isValid());
    // At least two lines were written above, so getting exactly one back shows that the limit is
    // applied.
    EXPECT_EQ(logTail(application, 1).size(), 1);
}

TEST_F(CoreAbi, LinesWrittenBeforeTheFolderExistedReachTheFile) {
    // indexOf answers -1 for a text that is missing. The first check therefore needs the early
    // line to be there, and the second fails as well when "application opened" is absent, since no
    // position from 0 up is below -1.
    const qsizetype early = firstLog.indexOf("line before the folder");
    EXPECT_GE(early, 0);
    EXPECT_LT(early, firstLog.indexOf("application opened")) << "written in their order";
}

// Looks at the log through the library's own tail call before the deletion, after it, and after
// one more line. The last check then makes sure that the log file itself exists on disk.
TEST_F(CoreAbi, TheLogSurvivesDeletionAndKeepsWriting) {
    ASSERT_EQ(core.call(9, [](WireWriter &w) { w.writeText("before deletion"); }).action,
              CORELIB_ACTION_SUCCESS);
    EXPECT_TRUE(tailHasMessage(logTail(application), "before deletion"));
    const Message deleted =
        core.call(3, [&](WireWriter &w) { core.writeHandle(w, "Application", application); });
    ASSERT_EQ(deleted.action, CORELIB_ACTION_SUCCESS) << deleted.text().toStdString();
    EXPECT_FALSE(tailHasMessage(logTail(application), "before deletion"));
    ASSERT_EQ(core.call(9, [](WireWriter &w) { w.writeText("after deletion"); }).action,
              CORELIB_ACTION_SUCCESS);
    EXPECT_TRUE(tailHasMessage(logTail(application), "after deletion"));
    EXPECT_TRUE(QFileInfo::exists(appRoot() + "/logs/app.log"));
}

struct MimeCase {
    const char *name;
    const char *fileName;
    QByteArray contents; // empty: no such file, guessed by name
    const char *expected;
};

class MimeGuess : public CoreAbi, public ::testing::WithParamInterface<MimeCase> {};

TEST_P(MimeGuess, ByContentOrName) {
    const MimeCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(c.fileName);
    // For a row without contents the file is not created, so the guess has only the name to go by.
    if (!c.contents.isEmpty()) {
        // Lives in this inner block so that it is closed, and its bytes written out, before the
        // library reads the file.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.contents);
    }
    const Message reply = core.callSync(17, [&](WireWriter &w) { w.writeText(path); });
    ASSERT_EQ(reply.action, CORELIB_ACTION_SUCCESS) << reply.text().toStdString();
    EXPECT_EQ(WireReader(reply.payload).readText(), c.expected);
}

// The PDF row's file name has no extension, so its type can come only from the contents. The
// binary row passes its length of 4 because its first byte is zero: read as a C string it would be
// empty, and the test would not create the file.
INSTANTIATE_TEST_SUITE_P(
    Files, MimeGuess,
    ::testing::Values(MimeCase{"PngByName", "photo.png", {}, "image/png"},
                      MimeCase{"TextByName", "notes.txt", {}, "text/plain"},
                      MimeCase{"PdfByContent", "document", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n",
                               "application/pdf"},
                      MimeCase{"UnknownBinary", "blob", QByteArray("\x00\x01\x02\x03", 4),
                               "application/octet-stream"}),
    [](const auto &info) { return std::string(info.param.name); });

// An empty path leaves neither contents nor a name to guess from. It has to give an error with
// some text in it, not a default type.
TEST_F(CoreAbi, MimeGuessWithoutAPathIsAnError) {
    const Message reply = core.callSync(17, [](WireWriter &w) { w.writeText(""); });
    EXPECT_EQ(reply.action, CORELIB_ACTION_ERROR);
    EXPECT_FALSE(reply.text().isEmpty());
}

TEST_F(CoreAbi, AccountsOnThisDeviceComeFromTheirHeaders) {
    const auto listed = [&] {
        const Message reply = core.call(83);
        EXPECT_EQ(reply.action, CORELIB_ACTION_SUCCESS) << reply.text().toStdString();
        WireReader reader(reply.payload);
        return tvm::wire::read<std::vector<AccountInfo>>(reader);
    };
    // Holds only while no other test in this suite leaves an account folder behind, which is why
    // this test removes its own at the end.
    EXPECT_TRUE(listed().empty());
    const QString folder = appRoot() + "/accounts/one";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile header(folder + "/header.json");
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    header.write(R"({"address":"0x0123456789abcdef","name":"Personal"})");
    // Closed before the accounts are listed, so that the header is complete on disk when the
    // library reads it.
    header.close();
    const std::vector<AccountInfo> accounts = listed();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0], (AccountInfo{.address = "0x0123456789abcdef", .name = "Personal"}));

    // Booting answers the same accounts.
    const Message booted = core.call(1, [&](WireWriter &w) {
        // The call takes its receiver first, then a JSON text and then a flag, in this order.
        core.writeHandle(w, "Application", application);
        w.writeText(R"({"platform":"linux"})");
        w.writeBool(false);
    });
    ASSERT_EQ(booted.action, CORELIB_ACTION_SUCCESS) << booted.text().toStdString();
    WireReader reader(booted.payload);
    EXPECT_EQ(tvm::wire::read<Startup>(reader).accounts, accounts);
    // Leaves the shared application folder without accounts again for tests that run later.
    QDir(folder).removeRecursively();
}

TEST_F(CoreAbi, LogStatusNamesTheCurrentFileAndCountsAllOfThem) {
    const Message reply =
        core.call(4, [&](WireWriter &w) { core.writeHandle(w, "Application", application); });
    ASSERT_EQ(reply.action, CORELIB_ACTION_SUCCESS) << reply.text().toStdString();
    WireReader reader(reply.payload);
    const auto status = tvm::wire::read<AppLogStatus>(reader);
    // The status is expected to give an absolute path, so the test's own path is made absolute
    // before the two are compared.
    EXPECT_EQ(status.logFile, QFileInfo(appRoot() + "/logs/app.log").absoluteFilePath());
    ASSERT_FALSE(status.logFiles.empty());
    EXPECT_EQ(status.logFiles.front(), status.logFile);
    qint64 total = 0;
    for (const QString &file : status.logFiles)
        total += QFileInfo(file).size();
    EXPECT_GT(status.totalSize, 0u);
    EXPECT_LE(status.totalSize, uint64_t(total)) << "sizes only grow between status and check";
}

// An empty result covers two cases: the key is not set for this address, or it holds a value of
// another kind than this getter reads.
std::optional<Preference> readPreference(int32_t getter, const QString &address,
                                         const QString &key) {
    const Message reply = CoreHost::instance().call(getter, [&](WireWriter &w) {
        w.writeText(address);
        w.writeText(key);
    });
    EXPECT_EQ(reply.action, CORELIB_ACTION_SUCCESS) << reply.text().toStdString();
    WireReader reader(reply.payload);
    return tvm::wire::read<std::optional<Preference>>(reader);
}

// Writes the address, the key and then the encoded value. Only the reply is returned, so each
// caller decides whether a failure ends its test.
Message writePreference(const QString &address, const QString &key, const Preference &value) {
    return CoreHost::instance().call(30, [&](WireWriter &w) {
        w.writeText(address);
        w.writeText(key);
        tvm::wire::write(w, value);
    });
}

struct PreferenceKind {
    const char *name;
    int32_t getter;
    Preference value;
};

class Preferences : public CoreAbi, public ::testing::WithParamInterface<PreferenceKind> {};

TEST_P(Preferences, RoundTripThroughTheirOwnGetterOnly) {
    const PreferenceKind &kind = GetParam();
    // The kind's name is part of the key, as in "roundtrip.Bool", so the rows do not overwrite
    // each other's values.
    const QString key = QStringLiteral("roundtrip.%1").arg(kind.name);
    ASSERT_EQ(writePreference("alice", key, kind.value).action, CORELIB_ACTION_SUCCESS);
    // All four getters read the same key, and just the one that belongs to the stored kind may
    // find something.
    for (const int32_t getter : {26, 27, 28, 29}) {
        SCOPED_TRACE(getter);
        const std::optional<Preference> read = readPreference(getter, "alice", key);
        if (getter == kind.getter)
            EXPECT_EQ(read, kind.value);
        else
            EXPECT_FALSE(read) << "another kind reads as not set";
    }
    EXPECT_FALSE(readPreference(kind.getter, "bob", key)) << "keys belong to one address";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Preferences,
    ::testing::Values(PreferenceKind{"Bool", 26, Preference_Bool{.field0 = true}},
                      PreferenceKind{"Number", 27, Preference_Number{.field0 = 2.5}},
                      PreferenceKind{"String", 28, Preference_String{.field0 = "dark"}},
                      PreferenceKind{"StringList", 29,
                                     Preference_StringList{.field0 = {"login", "note"}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Starts with four entries, theme and lock for both alice and bob. Removing alice's theme must
// leave her lock in place, and clearing alice must then leave both of bob's entries.
TEST_F(CoreAbi, PreferencesAreRemovedByKeyAndClearedByAddress) {
    for (const char *address : {"alice", "bob"})
        for (const char *key : {"theme", "lock"})
            ASSERT_EQ(writePreference(address, key, Preference_String{.field0 = "x"}).action,
                      CORELIB_ACTION_SUCCESS);
    const auto call = [&](int32_t id, const QString &address, const QString &key = {}) {
        return core.call(id, [&](WireWriter &w) {
            w.writeText(address);
            // Only call 31, which removes one key, takes a key; call 25 clears the whole address
            // and gets the address alone.
            if (id == 31)
                w.writeText(key);
        });
    };
    ASSERT_EQ(call(31, "alice", "theme").action, CORELIB_ACTION_SUCCESS);
    EXPECT_FALSE(readPreference(28, "alice", "theme"));
    EXPECT_TRUE(readPreference(28, "alice", "lock"));
    ASSERT_EQ(call(25, "alice").action, CORELIB_ACTION_SUCCESS);
    EXPECT_FALSE(readPreference(28, "alice", "lock"));
    EXPECT_TRUE(readPreference(28, "bob", "theme"));
    EXPECT_TRUE(readPreference(28, "bob", "lock"));
    // Short arguments are an error, not a guess.
    const Message shortInsert = core.call(30, [](WireWriter &w) { w.writeText("alice"); });
    EXPECT_EQ(shortInsert.action, CORELIB_ACTION_ERROR);
}

TEST_F(CoreAbi, TheInitialiserMayRunAgain) {
    // SetUpTestSuite has made this call already, so here it runs at least a second time in the
    // same process.
    EXPECT_EQ(core.call(6).action, CORELIB_ACTION_SUCCESS);
}

// Signs up, starts two streams and shuts the library down; answers the
// number of checks that failed. corelib_shutdown ends the library for the
// rest of the process, so this runs in a process of its own.
int shutdownWhileStreamsRun() {
    CoreHost &core = CoreHost::instance();
    HostMailbox &box = HostMailbox::instance();
    int failures = 0;
    // Reports to stderr and counts instead of using the test macros, because failures recorded in
    // this separate process would not reach the parent; only the exit code does.
    const auto check = [&](bool passed, const char *what) {
        if (!passed) {
            std::fprintf(stderr, "failed: %s\n", what);
            ++failures;
        }
    };
    check(core.call(6).action == CORELIB_ACTION_SUCCESS, "initialise");
    QTemporaryDir documents;
    core.newApplication(documents.path());
    void *account = core.newAccount();
    // The streams below need a signed-in account: without one, a stream ends with an error and
    // would no longer be running when the shutdown comes.
    const Message signedUp = core.call(118, [&](WireWriter &w) {
        core.writeHandle(w, "AccountUser", account);
        w.writeText(QStringLiteral("Ada"));
        w.writeText(QStringLiteral("correct horse battery staple"));
        w.writeBool(true);
        for (const char *folder : {"Documents", "Archive", "Authenticator", "Contacts"})
            w.writeText(QString::fromLatin1(folder));
    });
    check(signedUp.action == CORELIB_ACTION_SUCCESS, "sign up");
    for (const int32_t stream : {123, 87}) {
        const int64_t sink = box.openPort();
        // A success here says only that the stream has started. Its events go to the sink port,
        // which is not read in this test.
        const Message started = core.call(stream, [&](WireWriter &w) {
            core.writeHandle(w, "AccountUser", account);
            w.writeText(QString::number(sink));
            if (stream == 87)
                w.writeBool(false); // every server
        });
        check(started.action == CORELIB_ACTION_SUCCESS, "start a stream");
    }

    // A steady clock is not moved by changes to the system time, so the difference is the time the
    // shutdown really took.
    const auto started = std::chrono::steady_clock::now();
    core.resolve<void (*)()>("corelib_shutdown")();
    check(std::chrono::steady_clock::now() - started < tvmtest::scaled(5s),
          "shutdown returns promptly");

    // What arrives late is let go: a release, an asynchronous call (never
    // answered) and a synchronous one (answered with a panic).
    core.release("AccountUser", account);
    // dispatchAsync() is used with its own port because call() would wait out its 120 seconds and
    // then throw when no answer comes. staysQuiet() waits only 150 ms.
    const int64_t port = box.openPort();
    core.dispatchAsync(88, port, [&](WireWriter &w) { w.writeU64(uintptr_t(account)); });
    check(box.staysQuiet(port), "no answer after shutdown");
    // The handle this call otherwise starts with is left out: the answer has to be about the
    // shutdown, whatever the arguments are.
    const Message late = core.callSync(2, [](WireWriter &w) { w.writeBool(false); });
    check(late.action == CORELIB_ACTION_PANIC &&
              late.text() == QStringLiteral("The core library has shut down."),
          "a synchronous call answers that the library has shut down");
    core.resolve<void (*)()>("corelib_shutdown")(); // twice is harmless
    return failures;
}

TEST(CoreShutdown, EndsRunningStreamsPromptlyAndLetsLateCallsGo) {
    // In this style the child starts the test program afresh and runs only this test, instead of
    // going on from a fork of a process in which the library may already have threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit ends the child without running static destructors or exit handlers, so the exit code
    // depends on the checks alone; any number of failures becomes 1.
    EXPECT_EXIT(std::_Exit(shutdownWhileStreamsRun() == 0 ? 0 : 1), ::testing::ExitedWithCode(0),
                "");
}

} // namespace
