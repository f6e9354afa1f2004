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
        // Absent: the banner says the verification failed.
        std::function<void()> onFailure;
        QList<QWidget *> children;
        // The signed-in user; the scope's when absent.
        User *user = nullptr;
        // Both the failing call and the wrong password. Absent: the error
        // banner, of the page for the call, of the form's own page (the
        // dialog's) for the wrong password.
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
