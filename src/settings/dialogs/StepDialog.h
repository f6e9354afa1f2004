#pragma once

#include "model/ConvertFirstResult.h"
#include "model/ports/ProgressTask.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AuthPreferences;
class BannerPresenter;
class ConfirmIdentity;
class DialogBanner;
class DeviceAuth;
class FileDialogs;
class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class User;

// The frame the import and export dialogs share: a title over the current
// step (which scrolls), Cancel and a submit button, and a work step that
// runs one task under a progress indicator and ends the dialog with the
// indicator's report. Once the work has started nothing dismisses the
// dialog (cancel refuses), so the opener always receives the outcome.
class StepDialog : public QWidget {
    Q_OBJECT
public:
    // The seams a test replaces; each is the application's own when absent.
    struct Services {
        FileDialogs *fileDialogs = nullptr;
        AuthPreferences *authPreferences = nullptr;
        DeviceAuth *device = nullptr;
    };

    ~StepDialog() override;

    bool isWorking() const { return _working; }
    QLabel *titleLabel() const { return _title; }
    QPushButton *submitButton() const { return _submit; }
    // The dialog's own error banner.
    BannerPresenter &banner() const { return *_banner; }
    // The identity check, once its step has been reached.
    ConfirmIdentity *identity() const { return _identity; }
    bool isIdentityConfirmed() const { return _identityConfirmed; }

    // A work step's report as the dialog's outcome; nothing when cancelled.
    template <typename T>
    static std::optional<Result<T>> outcome(const std::optional<ProgressRun> &run) {
        if (!run)
            return std::nullopt;
        return convertFirstResult<T>(*run);
    }

public slots:
    // Closes without an outcome, except while the work runs.
    void cancel();
    virtual void submit() = 0;

protected:
    StepDialog(User &user, const QString &key, const QString &title, Services services,
               QWidget *parent);

    User *user() const;
    // The banner for a task that may outlive the dialog.
    std::shared_ptr<BannerPresenter> sharedBanner() const { return _banner; }
    const Services &services() const { return _services; }
    // Puts `step` in view (the dialog owns it).
    void showStep(QWidget *step);
    void setSubmitLabel(const QString &label);
    void setSubmitEnabled(bool enabled);
    // The save dialog, given only the suggestion: the chosen path, or
    // nothing when the person cancels or the dialog fails (then the banner).
    QCoro::Task<std::optional<QString>> chooseDestination(QString suggestedName);
    // The identity check of the signed-in user (password not forced), which
    // calls identityConfirmed on each confirmation.
    ConfirmIdentity *makeIdentityCheck();
    // The submit action of an identity step: submits the password form when
    // it shows; otherwise, once confirmed, runs identityConfirmed again (the
    // save dialog may have been cancelled); before that, nothing.
    void submitIdentity();
    virtual void identityConfirmed() {}
    // After a confirmed identity: the save dialog, then the work on the
    // chosen path. A cancelled save leaves the step as it is.
    QCoro::Task<void> saveThenWork(QString suggestedName, QString label,
                                   std::function<ProgressTask(QString path)> work);
    // Turns to the work step (no title, no actions) and runs `task` under
    // the indicator labelled `label`; its report ends the dialog.
    void startWork(const QString &label, ProgressTask task);
    // Called exactly once: the work's report, or nothing when cancelled.
    virtual void conclude(std::optional<ProgressRun> run) = 0;

private:
    void end(std::optional<ProgressRun> run);

    QPointer<User> _user;
    Services _services;
    DialogBanner *_errorLine;
    std::shared_ptr<BannerPresenter> _banner;
    QVBoxLayout *_column;
    QLabel *_title;
    QStackedLayout *_steps;
    QWidget *_scroll = nullptr;
    QWidget *_actions;
    QPushButton *_submit;
    ConfirmIdentity *_identity = nullptr;
    bool _identityConfirmed = false;
    bool _saving = false;
    bool _working = false;
    bool _ended = false;
};
