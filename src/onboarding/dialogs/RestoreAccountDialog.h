#pragma once

#include "ffi/api/types/RestoreOptions.h"
#include "model/RestoreArchiveState.h"
#include "model/Result.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class FileDialogs;
class PageBanner;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class RestoreAccount;
class User;

// Restores an archive of the signed-in account into it: choosing the
// archive and its folders, then the account password, then the restore
// under a progress indicator. When the verified password does not open the
// archive (it was made before the password changed), the dialog asks for
// the password the archive was made with and restores with that, as often
// as it takes. An archive of another account (addresses compared exactly)
// is a dead end whose submit signs out. Ends with the archive restored, the
// restore's failure, or nothing when dismissed; a tap outside dismisses it
// in every step, and a restore that ends after that closes nothing.
class RestoreAccountDialog : public QWidget {
    Q_OBJECT
public:
    RestoreAccountDialog(User &user, FileDialogs *fileDialogs = nullptr, QWidget *parent = nullptr);
    ~RestoreAccountDialog() override;

    bool isInvalid() const { return _invalid; }
    bool isVerifying() const { return _verifying; }
    bool isRestoring() const { return _restoring; }
    bool isAskingArchivePassword() const { return _askingArchivePassword; }
    const std::optional<RestoreArchiveState> &archive() const { return _archive; }
    const std::optional<RestoreOptions> &options() const { return _options; }
    QPushButton *submitButton() const { return _submit; }

signals:
    // Exactly once: the restored archive, the failure, or nothing (dismissed).
    void finished(std::optional<Result<RestoreArchiveState>> result);

public slots:
    void cancel();

private:
    void onSelected(const RestoreArchiveState &state, const RestoreOptions &options);
    void submit();
    void showVerify();
    void startRestore(const QString &password);
    void restoreEnded(Result<RestoreArchiveState> result);
    void askArchivePassword();
    // The password field of the step asking for the archive's password.
    QLineEdit *archivePasswordInput() const;
    void refresh();
    void finish(std::optional<Result<RestoreArchiveState>> result);

    QPointer<User> _user;
    std::unique_ptr<PageBanner> _banner;
    bool _invalid = false;
    bool _verifying = false;
    bool _restoring = false;
    bool _askingArchivePassword = false;
    // The account's password as the verification step accepted it.
    QString _verified;
    std::optional<RestoreArchiveState> _archive;
    std::optional<RestoreOptions> _options;
    QWidget *_choosing;
    QLabel *_title;
    QStackedLayout *_body;
    RestoreAccount *_restore;
    QWidget *_actions;
    QPushButton *_submit;
    QPointer<QWidget> _progress;
    QPointer<QWidget> _askStep;
    bool _finished = false;
};

// Opens the dialog ("restore-account") and answers when it closes.
// fileDialogs: the platform's when none is given.
QCoro::Task<std::optional<Result<RestoreArchiveState>>>
openRestoreAccountDialog(User &user, FileDialogs *fileDialogs = nullptr);
