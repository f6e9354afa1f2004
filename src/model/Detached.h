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
