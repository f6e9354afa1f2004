#include "forms/VerifyPassphraseForm.h"

#include "controls/AppBanner.h"
#include "controls/ControlCatalogue.h"
#include "controls/Messenger.h"
#include "forms/FormKeys.h"
#include "forms/PassphraseField.h"
#include "forms/PassphraseForm.h"
#include "forms/PassphraseFormCell.h"
#include "l10n/AppLocalizations.h"
#include "model/CoreCalls.h"
#include "model/GuardFfiCall.h"
#include "model/UserScope.h"
#include "model/ports/BannerPresenter.h"
#include "model/user/User.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QCoro::Task<bool> verify(User *user, QString password) {
    QFuture<bool> reply = CoreCalls::instance().verifyPassword(*user, password);
    const bool answer = co_await reply;
    co_return answer;
}

// The red banner of the page the form stands on: a dialog's own, never the
// page under a modal dialog, where the person would not see it.
class FormPageBanner : public BannerPresenter {
public:
    explicit FormPageBanner(QWidget *form) : _form(form) {}
    void showErrorMessage(const QString &message) override {
        if (_form)
            AppBanner::showErrorMessage(message, _form);
    }
    void remove() override {
        if (Messenger *messenger = _form ? Messenger::of(_form) : nullptr)
            messenger->removeBanner();
    }

private:
    QPointer<QWidget> _form;
};
} // namespace

QCoro::Task<std::optional<bool>>
VerifyPassphraseForm::submitted(QPointer<VerifyPassphraseForm> self, QString password) {
    if (!self)
        co_return false;
    User *user = self->_options.user ? self->_options.user : UserScope::of(self);
    // One message, where the form stands: a failing call says what failed
    // (guardFfiCall shows it), a wrong password says so.
    FormPageBanner pageBanner(self);
    BannerPresenter &banner = self->_options.banner ? *self->_options.banner : pageBanner;
    std::optional<bool> verified;
    if (user) {
        // Only pointers in the starter: the password lives in this frame
        // for as long as the call runs.
        const QString *typed = &password;
        auto start = [user, typed] { return verify(user, *typed); };
        std::optional<bool> answer = co_await guardFfiCall(std::move(start), banner);
        verified = answer;
    } else {
        verified = false;
    }
    if (!self)
        co_return false;
    if (verified == true) {
        if (self->_options.onVerified)
            self->_options.onVerified(password);
    } else if (!verified) {
        // The call failed and its own message stands; a verification failure
        // on top would hide what went wrong.
    } else if (self->_options.onFailure) {
        self->_options.onFailure();
    } else {
        // The same sentence as a wrong password at sign-in.
        banner.showErrorMessage(controlCatalogue(self).passwordIsNotCorrect());
    }
    // A wrong password leaves the field ready to be typed again: focused,
    // with what was typed selected (the submit button may have held the
    // focus).
    if (verified == false && self->_form->cell()) {
        PassphraseField *field = self->_form->cell()->passphraseField();
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
    // The outcome travelled through the callbacks.
    co_return false;
}

VerifyPassphraseForm::VerifyPassphraseForm(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)) {
    FormWidgetState::Options o;
    o.formKey = &FormKeys::verifyPassphraseFormKey();
    o.key = &FormKeys::verifyPassphraseForm();
    o.autofocusField = QStringLiteral("passphrase");
    o.children = _options.children;
    PassphraseForm::PassOptions p;
    p.hintText = controlCatalogue(parent).enterAccountPasswordHint();
    QPointer<VerifyPassphraseForm> self(this);
    _form = new PassphraseForm(o, p, std::nullopt, [self](PassphraseFormState state) {
        const QString password = state.passphrase;
        return submitted(self, password);
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_form);
}
