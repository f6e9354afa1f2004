#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class AuthPreferences;
class BannerPresenter;
class ConfirmIdentity;
class DialogBanner;
class DeviceAuth;
class QLabel;
class User;

// The answer of the verify-password dialog.
struct AccountVerification {
    bool verified = true;
    // The accepted password, or the empty text after a device confirmation.
    QString password;
};

// "Verify identity": the identity check with Cancel and Ok. Closes with the
// verification, or with nothing when cancelled.
class VerifyPasswordDialog : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool forceVerifyPassword = false;
        User *user = nullptr;
        AuthPreferences *authPreferences = nullptr;
        DeviceAuth *device = nullptr;
    };

    explicit VerifyPasswordDialog(Options options, QWidget *parent = nullptr);
    ~VerifyPasswordDialog() override;

    ConfirmIdentity *identity() const { return _identity; }
    // The text of the dialog's own error line, hidden while empty.
    QLabel *banner() const;

signals:
    void finished(std::optional<AccountVerification> answer);

public slots:
    void submit();
    void cancel();

private:
    ConfirmIdentity *_identity;
    DialogBanner *_errorLine;
    std::shared_ptr<BannerPresenter> _banner;
    bool _finished = false;
};

// user: the account to verify; without one, the user scope above parent.
QCoro::Task<std::optional<AccountVerification>>
openVerifyPassword(QWidget *parent, bool forceVerifyPassword = false, User *user = nullptr);
