/*
 * Runs a list of asynchronous tasks in sequence, showing their progress in a label and bar. The
 * first paint arms a timer, the timer calls start(), and start() moves the tasks and callbacks
 * into the runTasks coroutine. From then on the coroutine's frame owns them, and it reaches the
 * indicator only through a guarded pointer.
 */
#include "controls/AppProgressIndicator.h"

#include <QTimer>

namespace {

// Up to 15 significant digits without trailing zeros: 3.0 gives "3" and 0.1 gives "0.1".
QString amountText(const std::optional<double> &amount) {
    if (!amount)
        return {};
    return QString::number(*amount, 'g', 15);
}

// The run itself owns what it needs: the indicator may go while it runs.
QCoro::Task<void> runTasks(std::vector<ProgressTask> tasks, QPointer<AppProgressIndicator> view,
                           AppProgressIndicator::OnComplete onComplete,
                           AppProgressIndicator::OnTaskComplete onTaskComplete) {
    const ProgressCallback update = [view](const ProgressStep &step) {
        if (view)
            view->show(step.text, step.value,
                       step.amount ? std::optional<QString>(amountText(step.amount))
                                   : std::nullopt);
    };
    std::vector<std::any> results;
    std::exception_ptr failure;
    for (const ProgressTask &task : tasks) {
        try {
            // Each task receives the results gathered so far, so a later task can build on earlier
            // ones.
            std::any result = co_await task(update, results);
            results.push_back(std::move(result));
        } catch (...) {
            failure = std::current_exception();
        }
        // Leaving here skips onTaskComplete for the failed task, and the earlier results are not
        // passed on to onComplete.
        if (failure)
            break;
        if (onTaskComplete)
            onTaskComplete(results.back());
    }
    if (onComplete)
        onComplete(failure ? ProgressRun::ofError(failure)
                           : ProgressRun::ofValue(std::move(results)));
}

} // namespace

AppProgressIndicator::AppProgressIndicator(std::vector<ProgressTask> tasks, OnComplete onComplete,
                                           OnTaskComplete onTaskComplete,
                                           std::chrono::milliseconds delay,
                                           std::optional<QString> label, QMargins insets,
                                           QWidget *parent)
    : LabelProgressIndicator(label.value_or(startLabel), std::nullopt, std::nullopt, insets,
                             parent),
      _tasks(std::move(tasks)), _onComplete(std::move(onComplete)),
      _onTaskComplete(std::move(onTaskComplete)), _delay(delay) {}

void AppProgressIndicator::paintEvent(QPaintEvent *event) {
    LabelProgressIndicator::paintEvent(event);
    if (_painted)
        return;
    _painted = true;
    // The timer is bound to this object, so an indicator destroyed during the delay starts
    // nothing.
    QTimer::singleShot(_delay, this, &AppProgressIndicator::start);
}

void AppProgressIndicator::start() {
    if (_started)
        return;
    _started = true;
    runTasks(std::move(_tasks), this, std::move(_onComplete), std::move(_onTaskComplete));
}
