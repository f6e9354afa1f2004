#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class AuthPreferences;
class BannerPresenter;
class DeviceAuth;
class User;
class VerifyPassphraseForm;

// Confirms that the person at the keyboard owns the signed-in account: by
// the device's own authentication when the account prefers it and the device
// can verify its owner, else (or when forced) by the account password. Reads
// the preference once per showing; a failed read means the password.
class ConfirmIdentity : public QWidget {
    Q_OBJECT
public:
    struct Options {
        User *user = nullptr;
        // The application's when absent.
        AuthPreferences *authPreferences = nullptr;
        DeviceAuth *device = nullptr;
        bool forcePassword = false;
        // The password, or the empty text after a device confirmation.
        std::function<void(const QString &)> onConfirmed;
        // Where a wrong password is told, or the message of a failing
        // check, shows; the form's own page when absent.
        BannerPresenter *banner = nullptr;
        // Shown under the password field, or once the device confirmed.
        QWidget *header = nullptr;
    };

    explicit ConfirmIdentity(Options options, QWidget *parent = nullptr);

    // The password form, null while loading or on the device road.
    VerifyPassphraseForm *passwordForm() const { return _form; }
    bool isLoading() const { return _loading; }
    bool isDeviceRoad() const { return _device; }
    // Submits the password form when it is shown; nothing on the device road.
    void submit();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> start();
    void showPasswordForm();
    void showDeviceGate();
    QCoro::Task<bool> deviceCanVerify();

    Options _options;
    VerifyPassphraseForm *_form = nullptr;
    QWidget *_deviceGate = nullptr;
    bool _loading = true;
    bool _device = false;
    bool _started = false;
};
