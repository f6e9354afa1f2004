/*
 * Runs one task to its end independently of the view that started it, then reports the result.
 * start() passes the task to run(), which waits with the lock held and hands the outcome or the
 * exception to complete(). That records the result, signals finished(), falls back to a banner or
 * toast if nobody was watching, runs the follow-ups and schedules deletion.
 */
#include "settings/danger_zone/DangerZoneChange.h"

#include "controls/AppBanner.h"
#include "controls/Toast.h"
#include "dialogs/ProgressOverlayDialog.h"
#include "model/AutoLock.h"
#include "model/Detached.h"

#include <QCoreApplication>
#include <QWidget>

#include <any>

namespace {

// Wraps the outcome because progress tasks answer with std::any; run() casts it back. The task is
// a by-value parameter so that it lives across the await.
QCoro::Task<std::any> asAny(DangerZoneTask task) {
    DangerZoneOutcome outcome = co_await task();
    co_return std::any(std::move(outcome));
}

} // namespace

// The application is the parent, so closing a dialog does not delete the run.
DangerZoneChange::DangerZoneChange(DangerZoneTask task, AutoLock *lock)
    : QObject(QCoreApplication::instance()), _task(std::move(task)), _lock(lock) {}

void DangerZoneChange::start() {
    if (_started)
        return;
    _started = true;
    detached(run(QPointer<DangerZoneChange>(this), std::move(_task), _lock),
             QStringLiteral("account-wide change"));
}

// Static, with guarded pointers: the object may be gone by the time the await ends, and then
// nothing is reported.
QCoro::Task<void> DangerZoneChange::run(QPointer<DangerZoneChange> self, DangerZoneTask task,
                                        QPointer<AutoLock> lock) {
    ProgressTask plain = [task](const ProgressCallback &, const std::vector<std::any> &) {
        return asAny(task);
    };
    ProgressTask held = ProgressOverlayDialog::holdingLock(std::move(plain), lock.data());
    std::exception_ptr error;
    DangerZoneOutcome outcome;
    try {
        std::any answer = co_await held(ProgressCallback(), std::vector<std::any>());
        outcome = std::any_cast<DangerZoneOutcome>(std::move(answer));
    } catch (...) {
        error = std::current_exception();
    }
    if (self)
        self->complete(error, std::move(outcome));
}

void DangerZoneChange::complete(std::exception_ptr error, DangerZoneOutcome outcome) {
    _state = error ? State::failed : State::done;
    _error = error;
    _warning = outcome.warning;
    _followsUp = !error && outcome.afterwards;
    // A view on a dialog that was left (gone, or hidden until it is
    // deleted) shows nothing.
    const auto *view = qobject_cast<const QWidget *>(_watcher.data());
    // Read before finished() is emitted, since its handlers may hide or delete the view.
    const bool watched = view ? view->isVisible() : !_watcher.isNull();
    emit finished();
    if (!watched) {
        if (error)
            AppBanner::showErrorMessage(error);
        else if (_warning)
            AppBanner::showErrorMessage(*_warning);
        else if (!_followsUp && !_doneText.isEmpty())
            Toast::showSuccessMessage(_doneText);
    }
    if (!error && outcome.afterwards)
        outcome.afterwards();
    deleteLater();
}
