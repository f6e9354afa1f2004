#pragma once

#include "model/ports/ProgressTask.h"

#include <QWidget>

#include <chrono>
#include <optional>

class AppProgressIndicator;
class AutoLock;

// Runs long tasks one after another under their current step and closes
// with every task's result, or with the first outright failure. The person
// cannot close it: no outside tap, no Escape, no actions, no monitor. While
// a task runs the inactivity lock does not expire; it starts afresh when
// each task ends (only when it was running).
class ProgressOverlayDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 240;

    ProgressOverlayDialog(std::vector<ProgressTask> tasks, std::chrono::milliseconds delay,
                          std::optional<QString> text, AutoLock *lock, QWidget *parent = nullptr);

    AppProgressIndicator *indicator() const { return _indicator; }

    // The task wrapped so that the lock stays still while it runs.
    static ProgressTask holdingLock(ProgressTask task, AutoLock *lock);

private:
    AppProgressIndicator *_indicator;
};
