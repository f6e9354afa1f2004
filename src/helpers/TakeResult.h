#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <coroutine>
#include <utility>

// Awaits a future as co_await on it does, but moves the result out of the
// future instead of copying it. co_await on a QFuture answers a copy of
// the stored result, and then the future frees the original: for an answer
// of a hundred thousand documents, that is a copy and a release of every
// one of them on the event loop. Only for a future that nobody else reads
// the result of; an exception the future carries is thrown here.
template <typename T> class TakeResult {
public:
    explicit TakeResult(QFuture<T> future) : _future(std::move(future)) {}

    bool await_ready() const noexcept { return _future.isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting) {
        auto *watcher = new QFutureWatcher<T>();
        QObject::connect(watcher, &QFutureWatcherBase::finished, [watcher, waiting] {
            watcher->deleteLater();
            waiting.resume();
        });
        watcher->setFuture(_future);
    }
    T await_resume() {
        // A finished future with an exception throws it from waitForFinished.
        _future.waitForFinished();
        return _future.takeResult();
    }

private:
    QFuture<T> _future;
};

template <typename T> TakeResult<T> takeResult(QFuture<T> future) {
    return TakeResult<T>(std::move(future));
}
