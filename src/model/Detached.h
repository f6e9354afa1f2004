#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <initializer_list>
#include <utility>

// Thrown inside a task when an object it works for is gone (a window closed,
// a model torn down): the task stops there. detached() and inBackground()
// let a cancelled task end without a report.
class TaskCancelled : public std::exception {
public:
    const char *what() const noexcept override;
};

// The objects a task works for. A coroutine that uses one of them after a
// suspension takes a guard by value and calls check() after every co_await:
// once any of them is destroyed, check() throws TaskCancelled, so no frame
// of the chain touches it again. A default guard watches nothing.
class TaskGuard {
public:
    TaskGuard() = default;
    TaskGuard(std::initializer_list<const QObject *> objects);

    // This guard, also watching `object`.
    TaskGuard with(const QObject *object) const;

    bool alive() const;
    void check() const;

private:
    QList<QPointer<const QObject>> _objects;
};

// Reports the failure of a task that nobody awaits; see detached().
void reportDetachedFailure(const QString &what, std::exception_ptr error);

// Reports the failure of background work; see inBackground().
void reportBackgroundFailure(const QString &what, std::exception_ptr error);

namespace DetachedPrivate {

using Report = void (*)(const QString &, std::exception_ptr);

// True when `failure` is to be reported: not a cancellation, and not the
// end of a task whose owner has gone (its failure is the owner's teardown).
bool isReportable(std::exception_ptr failure, bool owned, const QPointer<const QObject> &owner);

template <typename T>
QCoro::Task<void> run(QCoro::Task<T> running, QString description, Report report, bool owned,
                      QPointer<const QObject> owner) {
    std::exception_ptr failure;
    try {
        co_await running;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && isReportable(failure, owned, owner))
        report(description, failure);
}

} // namespace DetachedPrivate

// Lets a task run on without awaiting it. Its failure is not lost: it goes to
// the process-wide error handler, and `what` (a fixed description such as
// "sync all servers", never a value) names it in the log.
template <typename T> void detached(QCoro::Task<T> task, QString what) {
    DetachedPrivate::run(std::move(task), std::move(what), &reportDetachedFailure, false, {});
}

// A task that works for `owner` (a widget, a dialog, anything that can go
// away before the task ends). The task itself stops at its next suspension
// once the owner is gone (its frames check a QPointer or a TaskGuard on the
// owner after every co_await); a failure that arrives after the owner has
// gone is its teardown's, and is not reported.
template <typename T> void detached(const QObject *owner, QCoro::Task<T> task, QString what) {
    DetachedPrivate::run(std::move(task), std::move(what), &reportDetachedFailure, true,
                         QPointer<const QObject>(owner));
}

// Lets background work run on that nobody awaits and whose failure is no
// reason for the error screen (a message write, a transfer cancel, a
// one-time code refresh): a failure is logged as a warning under `what` (a
// fixed description, never a value) and shown in the error toast; the
// error handler never hears of it.
template <typename T> void inBackground(QCoro::Task<T> task, QString what) {
    DetachedPrivate::run(std::move(task), std::move(what), &reportBackgroundFailure, false, {});
}

// Background work for `owner`, as detached(owner, …) is for a task.
template <typename T> void inBackground(const QObject *owner, QCoro::Task<T> task, QString what) {
    DetachedPrivate::run(std::move(task), std::move(what), &reportBackgroundFailure, true,
                         QPointer<const QObject>(owner));
}
