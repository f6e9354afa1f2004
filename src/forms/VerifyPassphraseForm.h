#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class BannerPresenter;
class PassphraseForm;
class User;

// Checks a typed password against the signed-in account. The outcome goes
// only to onVerified or onFailure; the owner's own button (or Enter) submits
// it through its state key, and the submission itself always ends not done.
class VerifyPassphraseForm : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void(const QString &)> onVerified;
        // A wrong password. Absent: the banner says the verification
        // failed. A failing call runs neither: its own message is shown.
        std::function<void()> onFailure;
        QList<QWidget *> children;
        // The signed-in user; the scope's when absent.
        User *user = nullptr;
        // Where the failing call's message or the wrong password is said,
        // one message at a time. Absent: the red banner of the form's own
        // page (a dialog's, not the page under it).
        BannerPresenter *banner = nullptr;
    };

    explicit VerifyPassphraseForm(Options options, QWidget *parent = nullptr);

    PassphraseForm *form() const { return _form; }

private:
    static QCoro::Task<std::optional<bool>> submitted(QPointer<VerifyPassphraseForm> self,
                                                      QString password);

    Options _options;
    PassphraseForm *_form;
};
