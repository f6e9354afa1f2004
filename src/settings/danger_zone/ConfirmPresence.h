#pragma once

#include <QWidget>

#include <functional>

class BannerPresenter;
class QPushButton;
class User;
class VerifyPassphraseForm;

// The first step of every account-wide change: the account password, always
// (never the device's own authentication), checked by the core library. A
// wrong one keeps the step and says so in the dialog's own banner.
class ConfirmPresence : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString text;
        // Called with the password once the core library has accepted it.
        std::function<void(const QString &)> onVerified;
        User *user = nullptr;
        BannerPresenter *banner = nullptr;
    };

    explicit ConfirmPresence(Options options, QWidget *parent = nullptr);

    VerifyPassphraseForm *form() const { return _form; }
    QPushButton *nextButton() const { return _next; }

private:
    VerifyPassphraseForm *_form;
    QPushButton *_next;
};
