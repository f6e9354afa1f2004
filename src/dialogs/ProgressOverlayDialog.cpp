#include "dialogs/ProgressOverlayDialog.h"

#include "controls/AppProgressIndicator.h"
#include "dialogs/AppDialog.h"
#include "dialogs/DialogScaffold.h"
#include "model/AutoLock.h"
#include "navigation/DialogRoute.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Stops the lock for the task and starts it afresh after it, whatever the
// task's outcome; a lock that was not running stays stopped.
QCoro::Task<std::any> runHolding(ProgressTask task, QPointer<AutoLock> lock, ProgressCallback step,
                                 std::vector<std::any> before) {
    const bool wasRunning = lock && lock->isRunning();
    if (wasRunning)
        lock->stop();
    std::exception_ptr failure;
    std::any result;
    try {
        std::any answer = co_await task(step, before);
        result = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    // A sign-out meanwhile cancelled the lock; nothing to start then.
    if (wasRunning && lock && !lock->isRunning() && !lock->isExpired())
        lock->start();
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

} // namespace

ProgressTask ProgressOverlayDialog::holdingLock(ProgressTask task, AutoLock *lock) {
    QPointer<AutoLock> held(lock);
    return [task = std::move(task), held](const ProgressCallback &step,
                                          const std::vector<std::any> &before) {
        return runHolding(task, held, step, before);
    };
}

ProgressOverlayDialog::ProgressOverlayDialog(std::vector<ProgressTask> tasks,
                                             std::chrono::milliseconds delay,
                                             std::optional<QString> text, AutoLock *lock,
                                             QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("progress-overlay-dialog"));
    setAttribute(Qt::WA_NoSystemBackground);
    std::vector<ProgressTask> held;
    held.reserve(tasks.size());
    for (ProgressTask &task : tasks)
        held.push_back(holdingLock(std::move(task), lock));
    QPointer<QWidget> self(this);
    _indicator = new AppProgressIndicator(
        std::move(held),
        [self](const ProgressRun &run) {
            if (self)
                DialogRoute::closeFrom(self, run);
        },
        {}, delay, std::move(text));
    _indicator->setObjectName(QStringLiteral("progress-overlay"));
    _indicator->setMinimumWidth(minimumWidth);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(_indicator);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setMinimumWidth(minimumWidth + 8);
    scroll->setMinimumHeight(_indicator->sizeHint().height());

    auto *dialog = new AppDialog(scroll, AppDialog::Options{nullptr, {}, true, std::nullopt});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DialogScaffold(dialog, {false, false, {}, {}}));
}
