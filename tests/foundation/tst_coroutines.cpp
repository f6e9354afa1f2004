// The asynchronous pattern the whole application uses: a coroutine awaits a
// QFuture that is completed later on the event loop, and a failure stored in
// the future comes back as an exception at the co_await.
#include <QPromise>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <memory>
#include <stdexcept>

#include "helpers/TakeResult.h"

#include "TestEntries.h"

namespace tst_coroutines {

namespace {

// QPromise can only be moved, while std::function and the lambda here are copied, so the promise
// sits in a shared_ptr; the timer's copy keeps it alive after this function returns. The callback
// may add a result, store an exception or do nothing, but must not finish the promise, as that is
// done here.
template <typename T> QFuture<T> completeLater(std::function<void(QPromise<T> &)> finish) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    QTimer::singleShot(10, [promise, finish] {
        finish(*promise);
        promise->finish();
    });
    return future;
}

// The future is taken by value so that it lives in the coroutine's own frame, which outlasts the
// calling expression while suspended.
QCoro::Task<int> doubled(QFuture<int> future) {
    const int value = co_await future;
    co_return value * 2;
}

// Turns both outcomes into text: the exception's message on failure, "ok" otherwise.
QCoro::Task<QString> awaitVoid(QFuture<void> future) {
    try {
        co_await future;
    } catch (const std::runtime_error &e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QStringLiteral("ok");
}

} // namespace

class CoroutinesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valueArrivesLater() {
        auto future = completeLater<int>([](QPromise<int> &p) { p.addResult(21); });
        // Holds however slow the machine is, since the timer can fire only once the event loop
        // runs, and that first happens in QTRY_VERIFY.
        QVERIFY(!future.isFinished());
        int result = 0;
        bool done = false;
        // The callback writes to locals by reference, so the test has to wait for it before
        // returning. A separate flag marks completion, leaving the value to its own check.
        doubled(future).then([&](int v) {
            result = v;
            done = true;
        });
        QTRY_VERIFY(done);
        QCOMPARE(result, 42);
    }

    void voidFutureCompletes() {
        auto future = completeLater<void>([](QPromise<void> &) {});
        QString outcome;
        awaitVoid(future).then([&](const QString &s) { outcome = s; });
        QTRY_COMPARE(outcome, QStringLiteral("ok"));
    }

    void storedExceptionIsRethrownAtAwait() {
        auto future = completeLater<void>([](QPromise<void> &p) {
            p.setException(std::make_exception_ptr(std::runtime_error("core failed")));
        });
        QString outcome;
        awaitVoid(future).then([&](const QString &s) { outcome = s; });
        QTRY_COMPARE(outcome, QStringLiteral("core failed"));
    }

    // With a value type, the co_await must throw before v is initialised, so the number branch is
    // not reached.
    void storedExceptionInValueFuture() {
        auto future = completeLater<int>([](QPromise<int> &p) {
            p.setException(std::make_exception_ptr(std::runtime_error("no value")));
        });
        QString outcome;
        // The lambda captures nothing and takes the future as a parameter, because captures live
        // in the closure object while parameters are copied into the coroutine frame.
        auto task = [](QFuture<int> f) -> QCoro::Task<QString> {
            try {
                const int v = co_await f;
                co_return QString::number(v);
            } catch (const std::runtime_error &e) {
                co_return QString::fromUtf8(e.what());
            }
        };
        task(future).then([&](const QString &s) { outcome = s; });
        QTRY_COMPARE(outcome, QStringLiteral("no value"));
    }

    // takeResult moves the value out (a type that cannot be copied proves
    // it) and throws what the future carries, awaited before or after it
    // finishes.
    void takenResult_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("finishedFirst");
        QTest::newRow("value later") << false << false;
        QTest::newRow("value already there") << false << true;
        QTest::newRow("failure later") << true << false;
        QTest::newRow("failure already there") << true << true;
    }
    void takenResult() {
        QFETCH(bool, fails);
        QFETCH(bool, finishedFirst);
        // Shared by both orders, so they differ only in when the future finishes; neither branch
        // calls finish() on the promise itself.
        const auto finish = [fails](QPromise<std::unique_ptr<int>> &p) {
            if (fails)
                p.setException(std::make_exception_ptr(std::runtime_error("no value")));
            else
                p.addResult(std::make_unique<int>(7));
        };
        QFuture<std::unique_ptr<int>> future;
        if (finishedFirst) {
            // This promise is gone by the end of the block, yet the future still holds the shared
            // state with the result or the exception.
            QPromise<std::unique_ptr<int>> promise;
            future = promise.future();
            promise.start();
            finish(promise);
            promise.finish();
        } else {
            future = completeLater<std::unique_ptr<int>>(finish);
        }
        auto task = [](QFuture<std::unique_ptr<int>> f) -> QCoro::Task<QString> {
            try {
                const std::unique_ptr<int> value = co_await takeResult(std::move(f));
                // A null pointer would show up as "empty", which tells a result lost on the way
                // from a wrong number.
                co_return value ? QString::number(*value) : QStringLiteral("empty");
            } catch (const std::runtime_error &e) {
                co_return QString::fromUtf8(e.what());
            }
        };
        QString outcome;
        task(future).then([&](const QString &s) { outcome = s; });
        QTRY_COMPARE(outcome, fails ? QStringLiteral("no value") : QStringLiteral("7"));
    }
};

TVM_TEST_GUILESS_MAIN(CoroutinesTest)

} // namespace tst_coroutines
#include "tst_coroutines.moc"
