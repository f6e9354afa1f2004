#pragma once

#include "controls/LabelProgressIndicator.h"
#include "model/ports/ProgressTask.h"

#include <QPointer>

#include <chrono>
#include <functional>

// Runs tasks one after the other and shows the current step over a bar.
// Nothing starts before the indicator has been painted once and `delay`
// has passed. A task's own error result (a std::exception_ptr in its
// std::any) is collected like any value and does not stop the run; a task
// that throws stops it, and onComplete receives that failure. onComplete is
// called once, even when the indicator is gone by then; updates after that
// are dropped.
class AppProgressIndicator : public LabelProgressIndicator {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultDelay{150};
    static inline const QString startLabel = QStringLiteral("...");

    using OnComplete = std::function<void(const ProgressRun &)>;
    using OnTaskComplete = std::function<void(const std::any &)>;

    AppProgressIndicator(std::vector<ProgressTask> tasks, OnComplete onComplete,
                         OnTaskComplete onTaskComplete = {},
                         std::chrono::milliseconds delay = defaultDelay,
                         std::optional<QString> label = std::nullopt, QMargins insets = {},
                         QWidget *parent = nullptr);

    bool hasStarted() const { return _started; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void start();

    std::vector<ProgressTask> _tasks;
    OnComplete _onComplete;
    OnTaskComplete _onTaskComplete;
    std::chrono::milliseconds _delay;
    bool _painted = false;
    bool _started = false;
};
