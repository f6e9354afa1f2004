#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class AutoLock;

// How an account-wide change ended when it did not fail: a warning for the
// done line (the change was made, something after it was not), and the
// follow-ups that run once the change no longer holds the inactivity lock.
struct DangerZoneOutcome {
    std::optional<QString> warning;
    std::function<void()> afterwards;
};

using DangerZoneTask = std::function<QCoro::Task<DangerZoneOutcome>()>;

// One run of an account-wide change. It belongs to no dialog: closing the
// dialog (its back button, or the inactivity lock signing out) neither
// cancels the core library's work nor skips what follows it. While the task
// runs the inactivity lock stands still; it starts afresh when the task
// ends. The view that shows the run watches it; when no view is left to
// show a failure or a warning, the banner of the page under the dialog
// shows it, and a toast says a change done. The object deletes itself once
// the run is over.
class DangerZoneChange : public QObject {
    Q_OBJECT
public:
    enum class State { running, done, failed };

    DangerZoneChange(DangerZoneTask task, AutoLock *lock);

    // Runs the task, once. The watcher and its connections are in place
    // first: a task may end before this returns.
    void start();

    State state() const { return _state; }
    std::exception_ptr error() const { return _error; }
    const std::optional<QString> &warning() const { return _warning; }
    // Done, with follow-ups that take the person elsewhere (a deletion):
    // the done line would only flash before they do.
    bool followsUp() const { return _followsUp; }

    // The view that reports the outcome; none: the page under the dialog.
    void setWatcher(QObject *watcher) { _watcher = watcher; }
    // Said in a toast when the change is done and its view has gone (the
    // dialog was left while the change ran), so no outcome goes unseen.
    void setDoneText(QString text) { _doneText = std::move(text); }

signals:
    void finished();

private:
    static QCoro::Task<void> run(QPointer<DangerZoneChange> self, DangerZoneTask task,
                                 QPointer<AutoLock> lock);
    void complete(std::exception_ptr error, DangerZoneOutcome outcome);

    DangerZoneTask _task;
    QPointer<AutoLock> _lock;
    bool _started = false;
    State _state = State::running;
    std::exception_ptr _error;
    std::optional<QString> _warning;
    bool _followsUp = false;
    QPointer<QObject> _watcher;
    QString _doneText;
};
