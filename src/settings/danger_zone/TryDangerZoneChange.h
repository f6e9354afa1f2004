#pragma once

#include "settings/danger_zone/DangerZoneChange.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class User;

// The last step of every account-wide change: starts the change once, when
// it is made, and shows it running, failed (the failure's own text; the
// dialog is left with its back button) or done (the done line, a warning
// when something after the change was not made, and Done, which closes the
// dialog).
class TryDangerZoneChange : public QWidget {
    Q_OBJECT
public:
    struct Options {
        DangerZoneTask task;
        QString runningText;
        QString doneText;
        User *user = nullptr;
        AutoLock *lock = nullptr;
    };

    explicit TryDangerZoneChange(Options options, QWidget *parent = nullptr);

    DangerZoneChange::State state() const { return _state; }

    // A blue check mark before the text: something is done.
    static QWidget *checkLine(const QString &text, const QString &key);

private:
    void present(DangerZoneChange::State state, std::exception_ptr error,
                 std::optional<QString> warning);

    Options _options;
    DangerZoneChange::State _state = DangerZoneChange::State::running;
    QVBoxLayout *_progress;
};
