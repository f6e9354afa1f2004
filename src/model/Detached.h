#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <utility>

// Reports the failure of a task that nobody awaits; see detached().
void reportDetachedFailure(const QString &what, std::exception_ptr error);

// Lets a task run on without awaiting it. Its failure is not lost: it goes to
// the process-wide error handler, and `what` (a fixed description such as
// "sync all servers", never a value) names it in the log.
template <typename T> void detached(QCoro::Task<T> task, QString what) {
    [](QCoro::Task<T> running, QString description) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            co_await running;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            reportDetachedFailure(description, failure);
    }(std::move(task), std::move(what));
}

// Reports the failure of background work; see inBackground().
void reportBackgroundFailure(const QString &what, std::exception_ptr error);

// Lets background work run on that nobody awaits and whose failure is no
// reason for the error screen (a message write, a transfer cancel, a
// one-time code refresh): a failure is logged as a warning under `what` (a
// fixed description, never a value) and shown in the error toast; the
// error handler never hears of it.
template <typename T> void inBackground(QCoro::Task<T> task, QString what) {
    [](QCoro::Task<T> running, QString description) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            co_await running;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            reportBackgroundFailure(description, failure);
    }(std::move(task), std::move(what));
}
