// The recording AccountUser that model tests use in place of the core
// library's handle.
#include "BridgeTestSupport.h"
#include "fakes/FakeAccountUser.h"

#include <QTest>

#include "TestEntries.h"

namespace tst_fake_account_user {

using namespace bridgetest;

// Each slot makes its own fake, so recorded calls and queued answers do not carry over from one
// test to the next.
class FakeAccountUserTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordsEveryCallWithItsArguments() {
        FakeAccountUser fake;
        // Called through the interface, as a model would call it, so default arguments are the
        // ones AccountUser declares.
        AccountUser &user = fake;
        const QUuid folder = QUuid::createUuid();
        auto a = settle(user.signIn(QStringLiteral("0xabc"), QStringLiteral("pw")));
        auto b = settle(user.documentExistsInFolder(folder, QStringLiteral("Name")));
        auto stream = user.startSystemMessages();

        // Checked without running the event loop in between, so a call has to be recorded at the
        // moment it is made and not when its future settles.
        QCOMPARE(fake.methods(),
                 QStringList({QStringLiteral("signIn"), QStringLiteral("documentExistsInFolder"),
                              QStringLiteral("startSystemMessages")}));
        const auto signIn = fake.callsTo(QStringLiteral("signIn"));
        QCOMPARE(signIn.size(), size_t(1));
        QCOMPARE(signIn[0].argument<QString>(0), QStringLiteral("0xabc"));
        QCOMPARE(signIn[0].argument<QString>(1), QStringLiteral("pw"));
        const auto exists = fake.callsTo(QStringLiteral("documentExistsInFolder"))[0];
        QCOMPARE(exists.argument<QUuid>(0), folder);
        // The call above passed two arguments. The third is recorded all the same, with its
        // default, and is asked for by its full optional type.
        QCOMPARE(exists.argument<std::optional<QUuid>>(2), std::nullopt);
    }

    // Answers and failures queue up per method and are used first in, first out. For verify, the
    // first call gets true, the second the failure, and the third finds the queue empty and gets
    // the default, false.
    void answersInOrderThenDefaults() {
        FakeAccountUser fake;
        fake.answer(QStringLiteral("verify"), true);
        fake.fail(QStringLiteral("verify"), CoreLibError(QStringLiteral("locked out")));
        // The result type is spelled out because a bare Origin{} would be deduced as Origin, while
        // findServer answers an optional one.
        fake.answer<std::optional<Origin>>(QStringLiteral("findServer"), Origin{});
        fake.answer(QStringLiteral("listServers"), 7); // not the method's result type
        auto first = settle(fake.verify(QStringLiteral("a")));
        auto second = settle(fake.verify(QStringLiteral("b")));
        auto third = settle(fake.verify(QStringLiteral("c")));
        auto found = settle(fake.findServer(Origin{}));
        auto mismatched = settle(fake.listServers());
        QTRY_VERIFY(first->done && second->done && third->done && found->done && mismatched->done);

        QCOMPARE(*first->value, true);
        QCOMPARE(describe(second->error).kind, QStringLiteral("CoreLibError"));
        QCOMPARE(describe(second->error).message, QStringLiteral("locked out"));
        QCOMPARE(*third->value, false);
        QVERIFY(found->value->has_value());
        // An answer of the wrong type surfaces as an error naming the method, so a mistake in a
        // test's setup can be traced to its call.
        QVERIFY(describe(mismatched->error).message.contains(QLatin1String("listServers")));
    }

    void heldCallsSettleWhenTheTestSaysSo() {
        FakeAccountUser fake;
        // The promise is taken before the call is made; the next loadFolders() then stays pending
        // until the test completes it. The template argument is the method's result type.
        auto promise = fake.hold<std::vector<Summary>>(QStringLiteral("loadFolders"));
        auto folders = settle(fake.loadFolders());
        // One turn of the event loop gives a future that settled too early the chance to show it.
        QTest::qWait(0);
        QVERIFY(!folders->done);
        promise->addResult(std::vector<Summary>{Summary{.name = QStringLiteral("F")}});
        // Adding a result does not finish a QFuture; finish() does.
        promise->finish();
        QTRY_VERIFY(folders->done);
        QCOMPARE(folders->value->at(0).name, QStringLiteral("F"));
    }

    void streamsDeliverWhatTheTestFeeds() {
        FakeAccountUser fake;
        CoreStream<SysMessageCount> counts = fake.startSystemMessages();
        // The feed is the test's end of the stream, found by method name once the method has been
        // called, and asked for with the stream's event type.
        FakeCoreStream<SysMessageCount> &feed =
            fake.feed<SysMessageCount>(QStringLiteral("startSystemMessages"));
        feed.event(SysMessageCount{.total = 1}); // before anyone listens: buffered

        QList<uint64_t> totals;
        QStringList errors;
        Subscription subscription =
            counts.listen([&](const SysMessageCount &c) { totals << c.total; },
                          [&](std::exception_ptr e) { errors << describe(e).message; });
        QVERIFY(feed.listening());
        QTRY_COMPARE(totals, QList<uint64_t>{1});
        feed.event(SysMessageCount{.total = 2});
        feed.error(QStringLiteral("gone"));
        feed.event(SysMessageCount{.total = 3}); // after the error: never delivered
        // The error is sent after the second count, so once it has arrived that count has been
        // delivered too and the totals can be compared without another wait.
        QTRY_COMPARE(errors, QStringList{QStringLiteral("gone")});
        QCOMPARE(totals, (QList<uint64_t>{1, 2}));
        QVERIFY(!feed.listening());

        CoreStream<SysMessageCount> again = fake.startSystemMessages();
        Subscription second = again.listen([&](const SysMessageCount &c) { totals << c.total; });
        // Cancelled before the next event is fed, so the 9 must not join the totals, and the feed
        // has to report that nobody is listening.
        second.cancel();
        fake.feed<SysMessageCount>(QStringLiteral("startSystemMessages")).event({.total = 9});
        QVERIFY(!fake.feed<SysMessageCount>(QStringLiteral("startSystemMessages")).listening());
        QCOMPARE(totals, (QList<uint64_t>{1, 2}));
    }
};

TVM_TEST_GUILESS_MAIN(FakeAccountUserTest)

} // namespace tst_fake_account_user
#include "tst_fake_account_user.moc"
