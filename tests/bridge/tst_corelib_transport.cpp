// Calls through the bridge against the scripted core library: argument
// buffers, replies of every kind, synchronous calls, streams, handles, ports.
#include "BridgeTestSupport.h"
#include "ScriptedCore.h"

#include "corelib_abi.h"
#include "ffi/CoreLib.h"
#include "ffi/CoreLibApiImpl.h"
#include "ffi/CoreLibHandle.h"
#include "ffi/CoreLibHandleDisposed.h"
#include "ffi/CoreLibPorts.h"
#include "ffi/CoreLibUncaught.h"
#include "ffi/codec/WireReader.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "TestEntries.h"

namespace tst_corelib_transport {

using namespace bridgetest;

namespace {

using Writer = std::function<void(WireWriter &)>;

// Needs the bridge that initTestCase() sets up, since CoreLib::api() throws before that.
CoreLibExecutor &executor() {
    return CoreLib::api().executor();
}

// A stream event in the form the decoder of startStream() reads: action 0, then four bytes of
// value.
QByteArray eventReply(int32_t value) {
    return reply(0, [&](WireWriter &w) { w.writeI32(value); });
}

// Runs a writer on a buffer of its own to get the bytes a dispatch should have carried. An empty
// writer gives no bytes, like a call without arguments.
QByteArray bytesOf(const Writer &write) {
    WireWriter writer;
    if (write)
        write(writer);
    return writer.takeOwned();
}

// Test rows carry a name and the function is looked up here. A name that matches none of the cases
// gets the last writer, so a misspelt row would write the text without complaint.
Writer writerFor(const QString &name) {
    const auto bytes = [](int n) {
        return [n](WireWriter &w) {
            for (int i = 0; i < n; ++i)
                w.writeU8(uint8_t(i));
        };
    };
    if (name == QLatin1String("nothing"))
        return {};
    // The count is the first word of the name: "257 single bytes" writes 257 bytes. Values wrap at
    // 256, so the last of them is 0 again.
    if (name.endsWith(QLatin1String(" single bytes")))
        return bytes(name.section(QLatin1Char(' '), 0, 0).toInt());
    if (name == QLatin1String("u64 reaching the capacity"))
        return [](WireWriter &w) {
            // 248 bytes plus the 8 of the number end exactly at 256, the starting capacity. The
            // row expects this to grow the buffer, although 256 single bytes fill it without
            // growing.
            w.writeRaw(QByteArray(248, 'x').constData(), 248);
            w.writeU64(~uint64_t(0));
        };
    if (name == QLatin1String("1000 bytes at once"))
        return [](WireWriter &w) { w.writeRaw(QByteArray(1000, 'x').constData(), 1000); };
    // One byte, a four-byte length and ten characters make the 15 bytes the row expects.
    return [](WireWriter &w) {
        w.writeU8(1);
        w.writeText(QStringLiteral("abcdefghij"));
    };
}

QString readText(WireReader &reader) {
    return reader.readText();
}

// Gets a handle the way the bridge does, by decoding a reply: eight bytes of pointer, then four of
// size hint. This goes through call 99 and leaves a dispatch and counts behind, so tests that
// check totals reset the scripted library afterwards. The address is made up, which works because
// the scripted library does not follow it.
CoreLibHandle decodeHandle(uint64_t pointer, int32_t sizeHint) {
    ScriptedCore::instance().queueReply(99, reply(0, [&](WireWriter &w) {
                                            w.writeU64(pointer);
                                            w.writeI32(sizeHint);
                                        }));
    return executor().executeSync(CoreLibCallTask<CoreLibHandle>{
        99,
        {},
        [](WireReader &r) { return CoreLibHandle(r, QStringLiteral("AccountUser")); },
        false});
}

// The start call has id 123 and passes the stream's port as its argument. Its own reply is success
// unless a test queued another one; events are posted by the test to stream.port().
CoreStream<int32_t> startStream() {
    return executor().executeStream(CoreLibStreamTask<int32_t>{
        123, [](WireWriter &w, int64_t sink) { CoreLibExecutor::writeSink(w, sink); },
        [](WireReader &r) { return r.readI32(); }});
}

// What a listener saw, in order.
struct Listener {
    // The callbacks hold a pointer to this object, so a Listener must outlive its subscription.
    // The tests declare it first, which makes it the later one to be destroyed.
    QStringList log;
    auto onEvent() {
        return [this](const int32_t &e) { log << QStringLiteral("event %1").arg(e); };
    }
    auto onError() {
        return [this](std::exception_ptr e) {
            const Failure f = describe(e);
            log << QStringLiteral("error %1: %2").arg(f.kind, f.message);
        };
    }
    auto onDone() {
        return [this] { log << QStringLiteral("done"); };
    }
};

} // namespace

class CoreLibTransportTest : public QObject {
    Q_OBJECT

private:
    // Failures that had no one else to go to, in order of arrival. init() empties the list and
    // installs the handler that fills it.
    QList<Failure> _uncaught;

    // Shared by the asynchronous and the synchronous test, so that the same bytes must lead to the
    // same outcome on both paths. The first byte of a reply is its action: the rows use 0 for a
    // value, 1 for an error and 3 for a panic.
    static void replyTable() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("hasErrorDecoder");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const auto text = [](const QString &t) {
            return reply(0, [&](WireWriter &w) { w.writeText(t); });
        };
        QTest::newRow("success") << text(QStringLiteral("héllo")) << true << "value"
                                 << "héllo";
        // The decoder stops after the text; the four bytes left over are not an error.
        QTest::newRow("extra bytes ignored") << reply(0,
                                                      [](WireWriter &w) {
                                                          w.writeText(QStringLiteral("hi"));
                                                          w.writeU32(7);
                                                      })
                                             << true << "value"
                                             << "hi";
        QTest::newRow("error") << textReply(1, QStringLiteral("boom")) << true << "CoreLibError"
                               << "boom";
        // The message lists the reply byte by byte: action 1, the length 4 with its lowest byte
        // first, then the four characters of "boom".
        QTest::newRow("error without decoder")
            << textReply(1, QStringLiteral("boom")) << false << "exception"
            << "An error reply arrived for a call that has no error decoder: "
               "[1, 4, 0, 0, 0, 98, 111, 111, 109]";
        QTest::newRow("panic") << textReply(3, QStringLiteral("it broke")) << true << "CoreLibPanic"
                               << "it broke";
        QTest::newRow("action 4") << reply(4) << true << "exception"
                                  << "Unsupported message (action=4)";
        QTest::newRow("action 255") << reply(255) << false << "exception"
                                    << "Unsupported message (action=255)";
        // Action 2 has a meaning on a stream but not as the answer to a single call.
        QTest::newRow("end of stream on a single reply") << reply(2) << true << "exception"
                                                         << "Unsupported message (action=2)";
        // The length of 2 is right, so the count check passes and decoding fails: 0xC3 opens a
        // two-byte character and 0x28 cannot continue it.
        QTest::newRow("invalid UTF-8") << reply(0,
                                                [](WireWriter &w) {
                                                    w.writeI32(2);
                                                    w.writeRaw("\xC3\x28", 2);
                                                })
                                       << true << "WireError"
                                       << "text is not valid UTF-8";
        QTest::newRow("negative length")
            << reply(0, [](WireWriter &w) { w.writeI32(-1); }) << true << "WireError"
            << "negative count on the wire";
        // The text claims ten bytes and two follow, so the count has to be checked against what is
        // left before it is used.
        QTest::newRow("length past the end") << reply(0,
                                                      [](WireWriter &w) {
                                                          w.writeI32(10);
                                                          w.writeRaw("ab", 2);
                                                      })
                                             << true << "WireError"
                                             << "count runs past the end of the reply";
        // The action says error, but its text cannot be read. The reading failure is reported in
        // place of a CoreLibError.
        QTest::newRow("malformed error text")
            << reply(1, [](WireWriter &w) { w.writeI32(-5); }) << true << "WireError"
            << "negative count on the wire";
        // Not even the action byte is there.
        QTest::newRow("empty reply") << QByteArray() << true << "WireError"
                                     << "reply ends before the value does";
    }

    // Reads the expectation from the current row, so it works only inside a test whose table has
    // the kind and message columns. A failed check returns from this helper alone.
    template <typename T> static void checkOutcome(const Outcome<T> &outcome) {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        if (kind == QLatin1String("value")) {
            // Looked at first because there is no value to compare when the call failed, and the
            // failure's own message says more.
            if (outcome.error)
                QFAIL(qPrintable(describe(outcome.error).message));
            QCOMPARE(*outcome.value, message);
        } else {
            QVERIFY(outcome.error);
            const Failure failure = describe(outcome.error);
            QCOMPARE(failure.kind, kind);
            QCOMPARE(failure.message, message);
        }
    }

private Q_SLOTS:
    void initTestCase() {
        // Must come before CoreLib::init(), which reads the variable to find the library.
        qputenv("CORELIB_NATIVE_LIB_DIR", ScriptedCore::directory().toLocal8Bit());
        ScriptedCore::instance().reset();
        // One bridge serves the whole suite, since init() succeeds only once. The tests reset the
        // scripted side between them and leave the bridge alone.
        auto ready = settle(CoreLib::init());
        QTRY_VERIFY(ready->done);
        QVERIFY(!ready->error);
    }

    void init() {
        // Also drops the record of call 6 made while initialising, so dispatches() starts empty in
        // each test.
        ScriptedCore::instance().reset();
        _uncaught.clear();
        CoreLibUncaught::setHandler([this](std::exception_ptr e) { _uncaught << describe(e); });
    }

    // The handler captures this object, so it is taken out before the object goes away.
    void cleanupTestCase() { CoreLibUncaught::setHandler({}); }

    void argumentBufferGrowth_data() {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("growth"); // old, new, old, new, ...
        QTest::newRow("nothing") << "nothing" << 256 << 0 << QList<int>{};
        QTest::newRow("text after a byte") << "text after a byte" << 256 << 15 << QList<int>{};
        QTest::newRow("255 single bytes") << "255 single bytes" << 256 << 255 << QList<int>{};
        QTest::newRow("256 single bytes") << "256 single bytes" << 256 << 256 << QList<int>{};
        // The first byte that no longer fits doubles the capacity, from 256 to 512.
        QTest::newRow("257 single bytes")
            << "257 single bytes" << 512 << 257 << QList<int>{256, 512};
        QTest::newRow("u64 reaching the capacity")
            << "u64 reaching the capacity" << 512 << 256 << QList<int>{256, 512};
        // Doubling would give 512, too little for a single write of 1000 bytes, so the buffer
        // grows straight to the size needed.
        QTest::newRow("1000 bytes at once")
            << "1000 bytes at once" << 1000 << 1000 << QList<int>{256, 1000};
        // Written one at a time, the same 1000 bytes double the buffer twice, 256 to 512 to 1024,
        // and end with a larger capacity than the single write does.
        QTest::newRow("1000 single bytes")
            << "1000 single bytes" << 1024 << 1000 << QList<int>{256, 512, 512, 1024};
    }

    void argumentBufferGrowth() {
        QFETCH(QString, writer);
        QFETCH(int, capacity);
        QFETCH(int, length);
        QFETCH(QList<int>, growth);
        ScriptedCore &core = ScriptedCore::instance();
        const Writer write = writerFor(writer);
        // No reply is queued for call 21, so the scripted library answers success and the test can
        // look at the arguments alone.
        auto outcome = settle(executor().executeAsync(CoreLibCallTask<void>{21, write, {}, true}));
        QTRY_VERIFY(outcome->done);
        QVERIFY(!outcome->error);

        // Flattened into old, new, old, new to match the rows: two growths give four numbers.
        QList<int> resized;
        for (const auto &[from, to] : core.resizes())
            resized << from << to;
        QCOMPARE(resized, growth);
        QCOMPARE(core.counter("buffer_new"), 1);
        // Once dispatched, the buffer belongs to the core library, which frees it. A buffer_free
        // from the bridge as well would free it twice.
        QCOMPARE(core.counter("buffer_free"), 0);
        const auto sent = core.dispatches();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].callId, 21);
        QCOMPARE(sent[0].capacity, capacity);
        QCOMPARE(sent[0].length, length);
        QCOMPARE(sent[0].bytes, bytesOf(write));
    }

    void asyncReplies_data() { replyTable(); }
    void asyncReplies() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, hasErrorDecoder);
        // Read on the event loop, and where the core library posts it.
        for (const bool offLoop : {false, true}) {
            // Each pass queues a reply of its own because the first call uses its entry up.
            ScriptedCore::instance().queueReply(23, answer);
            auto future = executor().executeAsync(
                CoreLibCallTask<QString>{23, {}, &readText, hasErrorDecoder, offLoop});
            // The scripted library has already posted the reply when executeAsync() returns. The
            // future is still open because it is completed from the event loop, also when the
            // reply was read on the posting thread.
            QVERIFY(!future.isFinished());
            auto outcome = settle(future);
            QTRY_VERIFY(outcome->done);
            checkOutcome(*outcome);
        }
    }

    void syncReplies_data() { replyTable(); }
    void syncReplies() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, hasErrorDecoder);
        ScriptedCore &core = ScriptedCore::instance();
        core.queueReply(17, answer);
        Outcome<QString> outcome;
        // A synchronous call throws where it is made. Catching it into an Outcome lets
        // checkOutcome() judge both paths by the same rules.
        try {
            outcome.value = executor().executeSync(
                CoreLibCallTask<QString>{17, {}, &readText, hasErrorDecoder});
        } catch (...) {
            outcome.error = std::current_exception();
        }
        checkOutcome(outcome);
        // The reply goes back to the core library whatever the outcome.
        QCOMPARE(core.counter("sync_free"), 1);
    }

    void syncReplyWithNegativeLengthIsRejectedAndFreed() {
        ScriptedCore &core = ScriptedCore::instance();
        // The bytes are an ordinary success reply, so nothing but the reported length of -1 can
        // make the call fail. The reply's memory still has to go back to the library.
        core.queueReply(17, reply(0), -1);
        QVERIFY_THROWS_EXCEPTION(WireError,
                                 executor().executeSync(CoreLibCallTask<void>{17, {}, {}, true}));
        QCOMPARE(core.counter("sync_free"), 1);
    }

    void failedWritingIsNeverDispatched_data() {
        QTest::addColumn<bool>("sync");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("async") << false << "exception"
                               << "bad value";
        // The synchronous path wraps the failure in a text of its own. Only the beginning is
        // compared, so whatever follows the last space is left open.
        QTest::newRow("sync") << true << "exception"
                              << "EXECUTE_SYNC_ABORT bad value ";
    }

    void failedWritingIsNeverDispatched() {
        QFETCH(bool, sync);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        ScriptedCore &core = ScriptedCore::instance();
        const CoreLibHandle handle = decodeHandle(0x5000, 64);
        // Drops what decoding the handle recorded, so the counts below belong to the failing call
        // alone. The handle keeps its reference.
        core.reset();
        // The writer fails after it has taken a reference and written text, so there is both a
        // reference to give back and data to wipe.
        const CoreLibCallTask<void> task{31,
                                         [&](WireWriter &w) {
                                             handle.write(w);
                                             w.writeText(QStringLiteral("address"));
                                             throw std::runtime_error("bad value");
                                         },
                                         {},
                                         true};
        Failure failure;
        // The asynchronous call also throws at once when writing fails, instead of returning a
        // future that fails later.
        try {
            if (sync)
                executor().executeSync(task);
            else
                (void)executor().executeAsync(task);
            QFAIL("the call should have failed at once");
        } catch (...) {
            failure = describe(std::current_exception());
        }
        QCOMPARE(failure.kind, kind);
        QVERIFY2(failure.message.startsWith(message), qPrintable(failure.message));
        QCOMPARE(core.dispatches().size(), 0);
        // The buffer was not handed over, so here the bridge is the one that frees it.
        QCOMPARE(core.counter("buffer_free"), 1);
        QCOMPARE(core.counter("buffer_free_wiped"), 1); // what was written is gone
        // The reference taken for the call is given back, the handle's own stays.
        QCOMPARE(core.counter("retain_AccountUser"), 1);
        QCOMPARE(core.counter("release_AccountUser"), 1);
        // The failed call must not use up the handle; the caller can still send it.
        QVERIFY(!handle.isReleased());
    }

    void handleReferencesFollowItsUses() {
        ScriptedCore &core = ScriptedCore::instance();
        // Held in an optional so the test can end its life at a chosen point. The address needs
        // more than 32 bits, so a pointer cut short on the way would show.
        std::optional<CoreLibHandle> handle = decodeHandle(0x1234abcd9876ULL, 4096);
        QCOMPARE(handle->typeName(), QStringLiteral("AccountUser"));
        QCOMPARE(handle->sizeHint(), 4096);
        QCOMPARE(handle->address(), 0x1234abcd9876ULL);
        // Each call takes a reference for the library to keep: two calls give two retains and no
        // release. The handle's own reference stays with the handle, which is why it can be sent
        // again.
        for (int i = 0; i < 2; ++i) {
            auto outcome =
                settle(executor().executeAsync(CoreLibCallTask<void>{21,
                                                                     [&](WireWriter &w) {
                                                                         handle->write(w);
                                                                         w.writeU8(6);
                                                                     },
                                                                     {},
                                                                     true}));
            QTRY_VERIFY(outcome->done);
            QVERIFY(!outcome->error);
        }
        QCOMPARE(core.counter("retain_AccountUser"), 2);
        QCOMPARE(core.lastHandle("retain_AccountUser"), 0x1234abcd9876ULL);
        QCOMPARE(core.counter("release_AccountUser"), 0);
        const auto sent = core.dispatches();
        // An argument carries just the eight bytes of the pointer; the size hint that came with
        // the handle is not sent back.
        QCOMPARE(sent.last().bytes, bytesOf([](WireWriter &w) {
                     w.writeU64(0x1234abcd9876ULL);
                     w.writeU8(6);
                 }));

        // Copies share the one reference: it goes when the last holder lets go.
        std::optional<CoreLibHandle> holder = *handle;
        // Dropping the first holder releases nothing, because the copy still shares the reference.
        handle.reset();
        QCOMPARE(core.counter("release_AccountUser"), 0);
        holder.reset();
        QCOMPARE(core.counter("release_AccountUser"), 1);
        QCOMPARE(core.lastHandle("release_AccountUser"), 0x1234abcd9876ULL);
    }

    void releasedHandleIsNeverSent() {
        ScriptedCore &core = ScriptedCore::instance();
        CoreLibHandle handle = decodeHandle(0x7000, 8);
        core.reset();
        // Gives the reference back at once, without waiting for the last copy to go. The address
        // reads 0 from then on, so it can no longer reach the library.
        handle.release();
        QVERIFY(handle.isReleased());
        QCOMPARE(handle.address(), 0u);
        QCOMPARE(core.counter("release_AccountUser"), 1);
        const CoreLibCallTask<void> task{3, [&](WireWriter &w) { handle.write(w); }, {}, true};
        QVERIFY_THROWS_EXCEPTION(CoreLibHandleDisposed, (void)executor().executeAsync(task));
        QVERIFY_THROWS_EXCEPTION(CoreLibHandleDisposed, executor().executeSync(task));
        // Writing the handle directly raises the same exception, which names the type for the
        // message.
        try {
            handle.write(*std::make_unique<WireWriter>());
        } catch (const CoreLibHandleDisposed &e) {
            QCOMPARE(e.typeName(), QStringLiteral("AccountUser"));
        }
        QCOMPARE(core.dispatches().size(), 0);
        // The refused uses took no reference, so there was none to give back and the one release
        // is that of release() itself.
        QCOMPARE(core.counter("retain_AccountUser"), 0);
        QCOMPARE(core.counter("release_AccountUser"), 1);
    }

    void streamBuffersUntilListened() {
        ScriptedCore &core = ScriptedCore::instance();
        CoreStream<int32_t> stream = startStream();
        const int64_t port = stream.port();
        QVERIFY(port > 0);
        // The sink travels as the decimal text of its port.
        QTRY_COMPARE(core.dispatches().size(), 1);
        // A text argument, not a number: the length of the digits in four bytes and then the
        // digits.
        QCOMPARE(core.dispatches()[0].bytes,
                 bytesOf([&](WireWriter &w) { w.writeText(QString::number(port)); }));

        // Posting succeeds without a listener because the port has been open since the stream was
        // created.
        QVERIFY(core.post(port, eventReply(1)));
        QVERIFY(core.post(port, eventReply(2)));
        QVERIFY(core.post(port, reply(2)));
        QCoreApplication::processEvents(); // received while nobody listens
        // The end message closes the port as soon as it is taken in. The events wait in the
        // stream, so a listener that comes later still gets them.
        QVERIFY(!CoreLibPorts::instance().isOpen(port));

        Listener listener;
        const Subscription subscription =
            stream.listen(listener.onEvent(), listener.onError(), listener.onDone());
        QVERIFY(listener.log.isEmpty()); // delivered from the event loop, not inside listen()
        QTRY_COMPARE(listener.log, (QStringList{"event 1", "event 2", "done"}));
        // The post function answers false for a closed port, and the log must stay at three
        // entries.
        QVERIFY(!core.post(port, eventReply(3)));
        QCoreApplication::processEvents();
        QCOMPARE(listener.log.size(), 3);
        QVERIFY(!subscription.isActive());
        QVERIFY(_uncaught.isEmpty());
    }

    void streamFailureEndsIt_data() {
        QTest::addColumn<QByteArray>("failure");
        QTest::addColumn<QString>("expected");
        QTest::newRow("error") << textReply(1, QStringLiteral("sync failed"))
                               << "error CoreLibError: sync failed";
        QTest::newRow("panic") << textReply(3, QStringLiteral("boom"))
                               << "error CoreLibPanic: boom";
        // The action says event, but one byte follows where the decoder needs four.
        QTest::newRow("malformed event") << reply(0, [](WireWriter &w) { w.writeU8(1); })
                                         << "error WireError: reply ends before the value does";
        QTest::newRow("invalid action")
            << reply(7) << "error exception: Unsupported message (action=7)";
    }

    void streamFailureEndsIt() {
        QFETCH(QByteArray, failure);
        QFETCH(QString, expected);
        ScriptedCore &core = ScriptedCore::instance();
        CoreStream<int32_t> stream = startStream();
        Listener listener;
        const Subscription subscription =
            stream.listen(listener.onEvent(), listener.onError(), listener.onDone());
        // Both messages are posted before the event loop runs, so the event must be delivered
        // ahead of the failure that closes the stream.
        QVERIFY(core.post(stream.port(), eventReply(1)));
        QVERIFY(core.post(stream.port(), failure));
        // A failure is followed by done, so a listener can do its final work there however the
        // stream ended.
        QTRY_COMPARE(listener.log, (QStringList{"event 1", expected, "done"}));
        // A late message finds the port closed.
        QVERIFY(!core.post(stream.port(), eventReply(9)));
        QCoreApplication::processEvents();
        QCOMPARE(listener.log.size(), 3);
    }

    void cancelledStreamDeliversNothingMore() {
        ScriptedCore &core = ScriptedCore::instance();
        CoreStream<int32_t> stream = startStream();
        const int64_t port = stream.port();
        Listener listener;
        // Held in an optional because a subscription cancels when it is destroyed; reset() below
        // does just that.
        std::optional<Subscription> subscription =
            stream.listen(listener.onEvent(), listener.onError(), listener.onDone());
        QVERIFY(core.post(port, eventReply(1)));
        QTRY_COMPARE(listener.log, QStringList{"event 1"});
        // The port is still open and accepts the event, but the subscription goes before the event
        // loop can deliver it.
        QVERIFY(core.post(port, eventReply(2))); // queued, not yet delivered
        subscription.reset();
        QVERIFY(!CoreLibPorts::instance().isOpen(port));
        QVERIFY(!core.post(port, eventReply(3)));
        QCoreApplication::processEvents();
        QCOMPARE(listener.log, QStringList{"event 1"});

        // A stream nobody can listen to any more closes its port too.
        int64_t dropped = 0;
        {
            CoreStream<int32_t> unheard = startStream();
            // The number is copied out because the stream no longer exists when the port is
            // checked.
            dropped = unheard.port();
            QVERIFY(CoreLibPorts::instance().isOpen(dropped));
        }
        QVERIFY(!CoreLibPorts::instance().isOpen(dropped));
    }

    void pausedStreamKeepsItsEvents() {
        ScriptedCore &core = ScriptedCore::instance();
        CoreStream<int32_t> stream = startStream();
        Listener listener;
        Subscription subscription =
            stream.listen(listener.onEvent(), listener.onError(), listener.onDone());
        // A pause holds back delivery but leaves the port open, so both posts are accepted.
        subscription.pause();
        QVERIFY(core.post(stream.port(), eventReply(1)));
        QVERIFY(core.post(stream.port(), eventReply(2)));
        QCoreApplication::processEvents();
        // A second round gives an event that slipped through in two steps the chance to show up in
        // the log.
        QCoreApplication::processEvents();
        QVERIFY(listener.log.isEmpty());
        subscription.resume();
        // The events come in their old order and without done, since the stream itself has not
        // ended.
        QTRY_COMPARE(listener.log, (QStringList{"event 1", "event 2"}));
        QVERIFY(subscription.isActive());
    }

    void unhandledFailuresReachTheUncaughtHandler() {
        ScriptedCore &core = ScriptedCore::instance();
        // An error reply to the start call itself.
        core.queueReply(123, textReply(1, QStringLiteral("not signed in")));
        // startStream() returns before the refusal arrives, and the start call gives the caller no
        // future that could carry it. The uncaught handler is the place left for it.
        CoreStream<int32_t> refused = startStream();
        QTRY_COMPARE(_uncaught.size(), 1);
        QCOMPARE(_uncaught[0].kind, QStringLiteral("CoreLibError"));
        QCOMPARE(_uncaught[0].message, QStringLiteral("not signed in"));

        // A stream error with no error callback, and a listener that throws.
        CoreStream<int32_t> stream = startStream();
        int done = 0;
        // An exception from the event callback does not end the stream: the error posted next is
        // still processed and done still runs.
        const Subscription subscription =
            stream.listen([](const int32_t &) { throw std::runtime_error("listener failed"); }, {},
                          [&] { ++done; });
        QVERIFY(core.post(stream.port(), eventReply(1)));
        QVERIFY(core.post(stream.port(), textReply(1, QStringLiteral("lost"))));
        QTRY_COMPARE(done, 1);
        // One failure from the refused start, then the listener's exception, then the stream
        // error, in the order they happened.
        QCOMPARE(_uncaught.size(), 3);
        QCOMPARE(_uncaught[1].message, QStringLiteral("listener failed"));
        QCOMPARE(_uncaught[2].message, QStringLiteral("lost"));
    }

    void portsAreFreshAndKeepOrder() {
        CoreLibPorts &ports = CoreLibPorts::instance();
        QList<QByteArray> received;
        const auto collect = [&](const QByteArray &m) { received << m; };
        // With false the port stays open for further messages; with true, as for the third port,
        // the first message closes it.
        const int64_t first = ports.open(collect, false);
        const int64_t second = ports.open(collect, false);
        QVERIFY(first > 0 && second > first);
        ports.close(first);
        const int64_t third = ports.open(collect, true);
        // Closing the first port does not free its number for reuse, so a late message cannot land
        // at a newer owner.
        QVERIFY(third > second);

        // Calls the same kind of function the core library holds, without going through the
        // library. The message borrows the bytes for the length of the call.
        const auto postFrom = [](int64_t port, const QByteArray &bytes) {
            const CoreLibMessage message{reinterpret_cast<const uint8_t *>(bytes.constData()),
                                         int32_t(bytes.size())};
            return CoreLibPorts::postMessage(port, &message);
        };
        // Counts surprises rather than refusals: an open port that refuses adds one, and so does a
        // closed or unknown port that accepts. With 200 posts taken and two turned away it stays
        // 0.
        int refused = 0;
        std::thread worker([&] {
            for (int i = 0; i < 200; ++i)
                refused += postFrom(second, QByteArray::number(i)) ? 0 : 1;
            refused += postFrom(first, "closed") ? 1 : 0;
            refused += postFrom(987654321987LL, "unknown") ? 1 : 0;
        });
        worker.join();
        QCOMPARE(refused, 0);
        // The callbacks run on the event loop of this thread, so the list needs no lock although a
        // worker posted the messages.
        QTRY_COMPARE(received.size(), 200);
        for (int i = 0; i < 200; ++i)
            QCOMPARE(received[i], QByteArray::number(i));

        // A single-reply port takes its first message only.
        received.clear();
        QVERIFY(postFrom(third, "one"));
        // Accepted as well, because the port closes when its first message is delivered and no
        // event has been processed yet. The second message is then dropped.
        QVERIFY(postFrom(third, "two"));
        QTRY_VERIFY(!ports.isOpen(third));
        QCoreApplication::processEvents();
        QCOMPARE(received, QList<QByteArray>{"one"});
        // The callback refers to locals of this test, so the port must not stay open after it.
        ports.close(second);
    }

    void readingPortReadsWherePostedAndAnswersInOrder() {
        CoreLibPorts &ports = CoreLibPorts::instance();
        QStringList log;
        const int64_t events =
            ports.open([&](const QByteArray &m) { log << QString::fromLatin1(m); }, false);
        std::thread::id readOn;
        // The reader runs on the posting thread and returns the step to run later on the event
        // loop. Work on the bytes belongs in the reader, and anything that touches the test's
        // state from the loop belongs in the step.
        const int64_t reading = ports.openReading([&](const QByteArray &m) {
            readOn = std::this_thread::get_id();
            const QString read = QString::fromLatin1(m); // a copy: m lives only during the call
            return std::function<void()>([&log, read] { log << QStringLiteral("step ") + read; });
        });
        // The post is still accepted when the reader throws. The failure goes to the uncaught
        // handler and the port closes.
        const int64_t failing = ports.openReading([](const QByteArray &) -> std::function<void()> {
            throw std::runtime_error("unreadable reply");
        });
        const auto postFrom = [](int64_t port, const QByteArray &bytes) {
            const CoreLibMessage message{reinterpret_cast<const uint8_t *>(bytes.constData()),
                                         int32_t(bytes.size())};
            return CoreLibPorts::postMessage(port, &message);
        };
        // One slot for each post, written by the worker and read after the join. They are checked
        // on the test's own thread.
        bool posted[5] = {};
        std::thread worker([&] {
            posted[0] = postFrom(events, "before");
            posted[1] = postFrom(reading, "reply");
            posted[2] = postFrom(events, "after");
            posted[3] = postFrom(reading, "again"); // closed by the first
            posted[4] = postFrom(failing, "x");
        });
        // Has to be taken before the join, after which the thread object no longer has the id.
        const std::thread::id workerId = worker.get_id();
        worker.join();
        // A reading port closes on its first message at the time of posting, so the second is
        // refused. A single-reply port from open() would still have accepted it.
        QVERIFY(posted[0] && posted[1] && posted[2] && !posted[3] && posted[4]);
        QCOMPARE(readOn, workerId);
        // Read at once, answered on the event loop in the order posted.
        QVERIFY(log.isEmpty());
        // The step keeps the place of its message between the two events, although the reading was
        // done long before.
        QTRY_COMPARE(log, (QStringList{"before", "step reply", "after"}));
        QVERIFY(!ports.isOpen(reading));
        QVERIFY(!ports.isOpen(failing));
        QTRY_COMPARE(_uncaught.size(), 1);
        QCOMPARE(_uncaught[0].message, QStringLiteral("unreadable reply"));
        // The callback writes to a local list, so the port is closed before that list goes away.
        ports.close(events);
    }

    // Last: the application stays in the quitting state afterwards.
    void quittingApplicationRefusesMessages() {
        ScriptedCore &core = ScriptedCore::instance();
        // Without a reply the call stays pending and its port open, so the refusal below can only
        // come from the application quitting.
        core.queueSilence(21);
        auto pending = settle(executor().executeAsync(CoreLibCallTask<void>{21, {}, {}, true}));
        // The port of a pending call is not visible from outside, so it is taken from what the
        // library recorded.
        const int64_t port = core.dispatches().last().port;
        QVERIFY(CoreLibPorts::instance().isOpen(port));
        // Fires on the first turn of the event loop, so exec() returns at once.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec(); // emits aboutToQuit on its way out
        QVERIFY(!core.post(port, reply(0)));
        QCoreApplication::processEvents();
        // A call still waiting when the application quits stays unanswered; its future is not
        // completed with a value or an error.
        QVERIFY(!pending->done);
    }
};

TVM_TEST_GUILESS_MAIN(CoreLibTransportTest)

} // namespace tst_corelib_transport
#include "tst_corelib_transport.moc"
