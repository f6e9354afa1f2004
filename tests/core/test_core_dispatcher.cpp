// The dispatcher with handlers of the test's own: how failures are answered,
// that an account's calls run one at a time while accounts run side by side,
// how streams end, and when the call's handle reference is dropped.
#include "HostMailbox.h"
#include "account/CoreAccount.h"
#include "dispatch/CallContext.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallMarkers.h"
#include "dispatch/Dispatcher.h"
#include "dispatch/StreamSink.h"
#include "ffi/codec/WireError.h"
#include "ffi/codec/WireWriter.h"
#include "files/FileError.h"
#include "runtime/CoreRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <new>
#include <vector>

namespace tvmcore::test_core_dispatcher {
namespace {

using namespace std::chrono_literals;
using Message = HostMailbox::Message;

// Calls borrowed for their catalogue rows: 83 (no receiver, reports errors),
// 9 (no receiver, reports none), 88 (account), 122 (account stream).
class DispatcherTest : public ::testing::Test {
protected:
    // Replies reach the mailbox only through this post function, so it is set before any test body
    // can dispatch a call.
    DispatcherTest() { runtime.host().setPost(&HostMailbox::post); }
    // Shutdown runs in the destructor body, while dispatcher and calls still exist; the members go
    // only afterwards. A test may already have shut the runtime down itself, so a second call has
    // to be harmless.
    ~DispatcherTest() override { runtime.shutdown(); }

    // The returned handle carries the one reference made by adopt. The test never gives it back,
    // which is why reference counts settle at 1 once a call is over.
    void *newAccount() {
        return runtime.handles().adopt(std::make_shared<CoreAccount>(runtime.pool()));
    }

    // The application's side of a call on a handle: retain, then write it.
    QByteArray onHandle(void *handle, const QByteArray &rest = {}) {
        // This reference belongs to the call, and the dispatcher drops it. The returned bytes are
        // therefore good for one dispatch; sending them twice would drop two references for one
        // retain.
        runtime.handles().retain(handle, HandleType::AccountUser);
        WireWriter w;
        w.writeU64(uint64_t(reinterpret_cast<uintptr_t>(handle)));
        return w.bytes() + rest;
    }

    // A stream's sink travels as the port number in decimal text, so port 7 is written as "7".
    static QByteArray sinkText(int64_t port) {
        WireWriter w;
        w.writeText(QString::number(port));
        return w.bytes();
    }

    int64_t dispatch(int32_t id, const QByteArray &args) {
        // The port is opened first, so that even a reply posted before dispatchAsync returns has
        // somewhere to go.
        const int64_t port = box.openPort();
        // The arguments are copied into a buffer from the runtime's own allocator, which is handed
        // to the dispatcher and not freed here.
        uint8_t *buffer = runtime.buffers().allocate(int32_t(args.size()));
        std::memcpy(buffer, args.constData(), size_t(args.size()));
        dispatcher.dispatchAsync(id, port, buffer, int32_t(args.size()));
        return port;
    }

    // Waits for the reply on the call's own port. A missing reply fails the test without stopping
    // it, and an empty message is returned. For a stream this is the answer to the start call, not
    // an event.
    Message call(int32_t id, const QByteArray &args = {}) {
        const auto reply = box.next(dispatch(id, args));
        EXPECT_TRUE(reply);
        return reply.value_or(Message{});
    }

    // Collects messages up to and including the first with a nonzero action, which ends a stream;
    // events carry action 0. It also stops when no message comes, so callers must check the last
    // action to know that the stream really ended.
    std::vector<Message> drain(int64_t port) {
        std::vector<Message> messages;
        while (auto m = box.next(port)) {
            messages.push_back(*m);
            if (m->action != 0)
                break;
        }
        return messages;
    }

    // The dispatcher is constructed from runtime and calls, so both must be declared before it.
    CoreRuntime runtime;
    CallRegistry calls;
    Dispatcher dispatcher{runtime, calls};
    HostMailbox &box = HostMailbox::instance();
};

struct FailureCase {
    const char *name;
    // Must name the same call as add below: one picks the registration, the other the dispatch,
    // and nothing else ties them together.
    int32_t callId;
    void (CallRegistry::*add)(CallHandler); // the same call's registration
    std::function<void(CallContext &)> body;
    // In the cases below, 1 is an error and 3 is a panic.
    uint8_t action;
    const char *text; // a part of the reply's text
};

class DispatcherFailures : public DispatcherTest,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DispatcherFailures, AreAnsweredAsTheCallerCanRead) {
    // The handler refers to c, which stays valid because call waits for the reply before the test
    // goes on.
    const FailureCase &c = GetParam();
    (calls.*c.add)([&](CallContext &ctx, WireWriter &) { c.body(ctx); });
    const Message reply = call(c.callId);
    EXPECT_EQ(reply.action, c.action);
    EXPECT_TRUE(reply.text().contains(c.text)) << reply.text().toStdString();
}

// Sentences meant for the person come back as action 1 with their text, while other exceptions,
// even a thrown int, become action 3 with a general text. Call 9 cannot report errors, so the same
// CallFailure turns into a panic there but keeps its sentence. The short-arguments case works
// because call sends no bytes, leaving readText nothing to read.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatcherFailures,
    ::testing::Values(
        FailureCase{"CallFailureIsAnError", 83,
                    &CallRegistry::add<CallId::apiUserAccountUserListAccounts>,
                    [](CallContext &) { throw CallFailure("The folder is locked."); }, 1,
                    "The folder is locked."},
        FailureCase{"ShortArgumentsAreAnError", 83,
                    &CallRegistry::add<CallId::apiUserAccountUserListAccounts>,
                    [](CallContext &ctx) { ctx.args().readText(); }, 1,
                    "arguments of call 83 (apiUserAccountUserListAccounts) could not be read"},
        FailureCase{"OtherExceptionsPanic", 83,
                    &CallRegistry::add<CallId::apiUserAccountUserListAccounts>,
                    [](CallContext &) { throw std::runtime_error("index out of range"); }, 3,
                    "internal fault"},
        FailureCase{"NonStandardThrowPanics", 83,
                    &CallRegistry::add<CallId::apiUserAccountUserListAccounts>,
                    [](CallContext &) { throw 42; }, 3, "internal fault"},
        FailureCase{"EverySentenceForThePersonIsAnError", 83,
                    &CallRegistry::add<CallId::apiUserAccountUserListAccounts>,
                    [](CallContext &) { throw FileError("The file could not be written."); }, 1,
                    "The file could not be written."},
        FailureCase{"OutOfMemoryIsAnError", 83,
                    &CallRegistry::add<CallId::apiUserAccountUserListAccounts>,
                    [](CallContext &) { throw std::bad_alloc(); }, 1, "not enough memory"},
        FailureCase{"CallsWithoutErrorsPanicWithTheText", 9,
                    &CallRegistry::add<CallId::apiApplicationLogInfo>,
                    [](CallContext &) { throw CallFailure("The log is full."); }, 3,
                    "The log is full."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DispatcherTest, AnAccountsCallsRunOneAtATimeInOrderAndAccountsOverlap) {
    std::mutex mutex;
    std::map<uint64_t, std::vector<int32_t>> order;
    std::map<uint64_t, int> inside;
    std::atomic<int> overlaps{0};
    calls.add<CallId::apiUserAccountUserLoadAccountData>([&](CallContext &ctx, WireWriter &) {
        // The receiver's address tells the two accounts apart, so overlaps and order are tracked
        // for each one.
        const auto key = uint64_t(reinterpret_cast<uintptr_t>(ctx.receiverObject().get()));
        const int32_t sequence = ctx.args().readI32();
        {
            std::lock_guard lock(mutex);
            // The old count is tested: it is 0 when no other call of this account is inside, and
            // anything else is an overlap.
            if (inside[key]++ != 0)
                ++overlaps;
            order[key].push_back(sequence);
        }
        // The mutex is free here, giving another call the chance to enter. Holding it through the
        // whole handler would serialise the calls by itself and hide any overlap.
        std::this_thread::yield();
        std::lock_guard lock(mutex);
        --inside[key];
    });
    void *accounts[2] = {newAccount(), newAccount()};
    std::vector<int64_t> ports;
    for (int32_t i = 0; i < 200; ++i) {
        WireWriter seq;
        seq.writeI32(i);
        // Account 0 gets 0, 2, 4 up to 198 and account 1 gets 1, 3, 5 up to 199. That makes 100
        // calls each, and a sorted list means they ran in the order of dispatch.
        ports.push_back(dispatch(88, onHandle(accounts[i % 2], seq.bytes())));
    }
    // Every reply is awaited before order is read, since the checks below read it without the
    // lock.
    for (const int64_t port : ports)
        ASSERT_TRUE(box.next(port));
    EXPECT_EQ(overlaps.load(), 0);
    for (const auto &[key, sequence] : order) {
        ASSERT_EQ(sequence.size(), 100u);
        EXPECT_TRUE(std::is_sorted(sequence.begin(), sequence.end()));
    }

    // Two accounts: the first call waits until the second account's call runs.
    std::promise<void> secondRan;
    std::shared_future<void> secondRanFuture = secondRan.get_future().share();
    calls.add<CallId::apiUserAccountUserCreateFolder>([&](CallContext &, WireWriter &out) {
        // The wait is bounded, so if accounts did not run side by side the handler would answer
        // false instead of hanging.
        out.writeBool(secondRanFuture.wait_for(20s) == std::future_status::ready);
    });
    calls.add<CallId::apiUserAccountUserClearMessages>(
        [&](CallContext &, WireWriter &) { secondRan.set_value(); });
    // Uses dispatch, not call: this reply cannot come until the second account's call has run, so
    // waiting for it here would block the test.
    const int64_t waiting = dispatch(56, onHandle(accounts[0]));
    ASSERT_EQ(call(53, onHandle(accounts[1])).action, 0);
    const auto reply = box.next(waiting);
    ASSERT_TRUE(reply);
    // One byte of value 1 is the written true: the second call ran while the first was still
    // waiting.
    EXPECT_EQ(reply->payload, QByteArray(1, '\1'));
}

TEST_F(DispatcherTest, TheCallsReferenceIsDroppedBeforeTheAnswer) {
    void *account = newAccount();
    std::promise<int64_t> duringCall;
    calls.add<CallId::apiUserAccountUserLoadAccountData>([&](CallContext &, WireWriter &) {
        duringCall.set_value(runtime.handles().references(account));
    });
    ASSERT_EQ(call(88, onHandle(account)).action, 0);
    // Two references during the call: the one from newAccount and the one onHandle retained.
    EXPECT_EQ(duringCall.get_future().get(), 2);
    // Checked straight after the reply with no further wait, so it holds reliably only if the
    // reference is dropped before the answer is posted.
    EXPECT_EQ(runtime.handles().references(account), 1);
}

TEST_F(DispatcherTest, AStreamAnswersAtOnceThenDeliversEventsAndEnds) {
    calls.addStream<CallId::apiUserAccountUserStartPollingTransfers>([](CallContext &ctx) {
        for (int i = 0; i < 3; ++i) {
            WireWriter event;
            event.writeI32(i);
            ctx.sink().event(event.bytes());
        }
    });
    void *account = newAccount();
    const int64_t sink = box.openPort();
    // Two ports are in play: the start call is answered on its own port, while events and the end
    // go to the sink port.
    const Message start = call(122, onHandle(account, sinkText(sink)));
    EXPECT_EQ(start.action, 0);
    const std::vector<Message> messages = drain(sink);
    // Three events and the end message.
    ASSERT_EQ(messages.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WireReader(messages[i].payload).readI32(), i);
    EXPECT_EQ(messages.back().action, CORELIB_ACTION_STREAM_END);
    EXPECT_TRUE(box.staysQuiet(sink));
    EXPECT_EQ(runtime.handles().references(account), 1) << "the stream's reference is dropped";
}

class DispatcherStreamFailures : public DispatcherTest,
                                 public ::testing::WithParamInterface<bool> {};

// A handler's own failure and a lower layer's sentence end a stream alike.
TEST_P(DispatcherStreamFailures, AreTheStreamsLastMessage) {
    const bool own = GetParam();
    calls.addStream<CallId::apiUserAccountUserStartPollingTransfers>([own](CallContext &ctx) {
        // One event goes out before the throw, so the test also shows that earlier events are
        // still delivered ahead of the error.
        ctx.sink().event({});
        if (own)
            throw CallFailure("The server did not answer.");
        throw FileError("The server did not answer.");
    });
    const int64_t sink = box.openPort();
    // The start call succeeds even though the handler throws; the failure is reported on the sink
    // port instead.
    EXPECT_EQ(call(122, onHandle(newAccount(), sinkText(sink))).action, 0);
    const std::vector<Message> messages = drain(sink);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].action, CORELIB_ACTION_ERROR);
    EXPECT_EQ(messages[1].text(), "The server did not answer.");
    EXPECT_TRUE(box.staysQuiet(sink));
}

INSTANTIATE_TEST_SUITE_P(OwnOrLower, DispatcherStreamFailures, ::testing::Bool());

TEST_F(DispatcherTest, HandlersDecodeTheReceiverAndSinkAndAnswerHandlesByTheDescription) {
    calls.add<CallId::apiUserAccountUserNew>([this](CallContext &ctx, WireWriter &out) {
        encodeCallResult<tvm::calls::Call<99>>(ctx, out,
                                               std::make_shared<CoreAccount>(runtime.pool()));
    });
    calls.addStream<CallId::apiUserAccountUserStartPollingTransfers>([](CallContext &ctx) {
        // The decoded account and sink must be the very objects the context already holds, which
        // the two checks compare by address.
        const auto [account, sink] = decodeCallArgs<tvm::calls::Call<122>>(ctx);
        EXPECT_EQ(static_cast<HandleObject *>(account), ctx.receiverObject().get());
        EXPECT_EQ(sink, &ctx.sink());
        sink->event("decoded");
    });

    uint8_t *noArguments = runtime.buffers().allocate(0);
    // The synchronous answer comes back as bytes: a leading 0 for success, then the payload, which
    // is cut out below.
    const QByteArray created = dispatcher.dispatchSync(99, noArguments, 0);
    ASSERT_TRUE(created.startsWith('\0'));
    const QByteArray payload = created.mid(1);
    WireReader reader(payload);
    const tvm::calls::NativeHandle handle = tvm::calls::readHandleResult(reader);
    // The handle arrives as a 64-bit number and goes back through uintptr_t, the reverse of what
    // onHandle does.
    void *account = reinterpret_cast<void *>(uintptr_t(handle.pointer));
    EXPECT_EQ(runtime.handles().references(account), 1) << "the reply's one reference";
    EXPECT_TRUE(runtime.handles().find(account, HandleType::AccountUser));

    const int64_t sink = box.openPort();
    // Using the new handle as the receiver of another call shows that it is fit for use, not
    // merely readable.
    ASSERT_EQ(call(122, onHandle(account, sinkText(sink))).action, 0);
    const std::vector<Message> messages = drain(sink);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].payload, "decoded");
    EXPECT_EQ(messages[1].action, CORELIB_ACTION_STREAM_END);
}

TEST_F(DispatcherTest, ABadSinkIsRefusedOnTheStartCall) {
    calls.addStream<CallId::apiUserAccountUserStartPollingTransfers>(
        [](CallContext &) { ADD_FAILURE() << "must not run"; });
    WireWriter bad;
    // Starts with digits on purpose: a parser content with a leading number would accept it as
    // port 12.
    bad.writeText("12ab");
    const Message start = call(122, onHandle(newAccount(), bad.bytes()));
    // The error comes on the start call's own port, as there is no valid sink port to carry it.
    EXPECT_EQ(start.action, CORELIB_ACTION_ERROR);
    EXPECT_TRUE(start.text().contains("stream sink"));
}

TEST_F(DispatcherTest, StreamsEndWhenStoppedByTheCoreOrLeftByTheApplication) {
    std::promise<void> leftAlone;
    // Runs twice in this test. The loop ends either when the wait reports cancellation or when
    // event returns false because the port refused it.
    calls.addStream<CallId::apiUserAccountUserStartPollingTransfers>([&](CallContext &ctx) {
        // Produces until cancelled, pausing without spinning.
        while (!ctx.sink().waitCancelled(5ms))
            if (!ctx.sink().event({}))
                break;
        // A promise can be set only once, so this relies on ended() being false in the run the
        // core cancels and true in the run whose port was closed.
        if (ctx.sink().ended())
            leftAlone.set_value();
    });
    void *account = newAccount();
    // The reference stays usable because the handle's own reference is kept for the whole test.
    auto &object =
        static_cast<CoreAccount &>(*runtime.handles().find(account, HandleType::AccountUser));

    // Stopped by the core (a stop call, sign-out): the stream ends normally.
    const int64_t stopped = box.openPort();
    ASSERT_EQ(call(122, onHandle(account, sinkText(stopped))).action, 0);
    // Waiting for a first event makes sure the stream is running before it is stopped.
    ASSERT_TRUE(box.next(stopped));
    object.endStreams();
    // More events may have been posted before the stop took effect, so their number is left open
    // and only the last message is checked.
    std::vector<Message> rest = drain(stopped);
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.back().action, CORELIB_ACTION_STREAM_END);

    // Left by the application: its port refuses, the producer stops.
    const int64_t left = box.openPort();
    ASSERT_EQ(call(122, onHandle(account, sinkText(left))).action, 0);
    ASSERT_TRUE(box.next(left));
    // From here the sink's next event is refused, which is how the handler learns that nobody is
    // listening.
    box.closePort(left);
    EXPECT_EQ(leftAlone.get_future().wait_for(20s), std::future_status::ready);
}

TEST_F(DispatcherTest, ShutdownEndsRunningStreams) {
    std::promise<void> started;
    std::atomic<bool> sawCancel{false};
    calls.addStream<CallId::apiUserAccountUserStartPollingTransfers>([&](CallContext &ctx) {
        started.set_value();
        // Cancellation has to wake this wait; the one-second limit only makes the loop ask again.
        while (!ctx.sink().waitCancelled(1s)) {
        }
        sawCancel = true;
    });
    const int64_t sink = box.openPort();
    ASSERT_EQ(call(122, onHandle(newAccount(), sinkText(sink))).action, 0);
    // Shutdown must meet a handler that is already running, otherwise the test would show nothing
    // about ending one.
    started.get_future().wait();
    runtime.shutdown();
    // Read right after shutdown returns, so it holds only if shutdown waits for the handler to
    // finish. The handler also writes to locals of this test, which must outlive it.
    EXPECT_TRUE(sawCancel);
}

TEST_F(DispatcherTest, RegisteringAHandlerOfTheWrongShapeIsRefused) {
    const CallHandler plain = [](CallContext &, WireWriter &) {};
    const StreamHandler stream = [](CallContext &) {};
    // A plain handler is refused for a stream call, and below a stream handler for a plain call.
    EXPECT_THROW(calls.add<CallId::apiUserAccountUserStartPollingTransfers>(plain),
                 std::logic_error);
    EXPECT_THROW(calls.addStream<CallId::apiUserAccountUserLoadAccountData>(stream),
                 std::logic_error);
    // Succeeds although the same call was refused just above, so a refused registration leaves
    // nothing behind. The repeat on the next line is refused as a duplicate.
    calls.add<CallId::apiUserAccountUserLoadAccountData>(plain);
    EXPECT_THROW(calls.add<CallId::apiUserAccountUserLoadAccountData>(plain), std::logic_error);
}

// Works without the fixture: the runtime is built and destroyed within one statement, with no post
// function set and no call made.
TEST(CoreRuntimeCalls, EveryBuiltCallIsRegisteredWithItsKind) {
    // Building the process runtime registers every handler; a handler of the
    // wrong kind or for an unknown id would throw here.
    EXPECT_NO_THROW(CoreRuntime{});
}

} // namespace
} // namespace tvmcore::test_core_dispatcher
