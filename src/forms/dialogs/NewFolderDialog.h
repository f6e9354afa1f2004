#pragma once

#include "ffi/api/types/Summary.h"
#include "model/Result.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class NameForm;
class QLabel;
class QPushButton;
class QStackedLayout;
class User;

// Creates a folder in the signed-in account: a naming step (a name no folder
// of the account has, compared ignoring case; used as typed), then a
// creating step that cannot be dismissed. Ends with the new folder, the
// failure, or nothing when cancelled.
class NewFolderDialog : public QWidget {
    Q_OBJECT
public:
    // Pause between the creating step's first frame and the core call.
    static constexpr int createDelayMilliseconds = 150;

    explicit NewFolderDialog(User &user, QWidget *parent = nullptr);

    bool isCreating() const { return _creating; }
    // Whether a tap outside or Escape may close it now.
    bool isDismissible() const { return !_creating; }
    NameForm *form() const { return _form; }
    QString title() const;

    // A name no folder of the user has, ignoring case.
    static bool isAvailable(const User &user, const QString &name);

signals:
    // Exactly once: the new folder, the failure, or nothing (cancelled).
    void finished(std::optional<Result<Summary>> result);

public slots:
    void cancel();

private:
    QCoro::Task<std::optional<bool>> startCreating(QString name);
    QCoro::Task<void> create(QString name);
    void finish(std::optional<Result<Summary>> result);

    User &_user;
    NameForm *_form;
    QStackedLayout *_steps;
    QWidget *_naming;
    QWidget *_progress;
    bool _creating = false;
    bool _finished = false;
};

// Opens the new-folder dialog on the main navigator's dialog layer (`parent`
// gives its language); answers when it closes.
QCoro::Task<std::optional<Result<Summary>>> openNewFolderDialog(QWidget *parent, User &user);
