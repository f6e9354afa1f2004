/*
 * Leads the person through the five steps of a password change, one view at a time. No step number
 * is stored: step() works it out from three flags and the optional new password, and buildStep()
 * makes the matching view. Callbacks from those views record each answer; the choosing and
 * retyping steps then call refresh() themselves. The chosen password is held from the second step
 * on, to be compared with the retyped one and then passed to the change.
 */
#include "settings/danger_zone/ChangePasswordFlow.h"

#include "controls/ControlCatalogue.h"
#include "forms/ChoosePassphrase.h"
#include "forms/FormKeys.h"
#include "forms/FormNavigation.h"
#include "forms/PassphraseForm.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "settings/danger_zone/ConfirmDangerZoneChange.h"
#include "settings/danger_zone/CurrentAccountInfo.h"
#include "settings/danger_zone/DangerZoneTasks.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Gives the form's callback a second branch of the same task type as confirmTyped(), for when the
// flow is gone.
QCoro::Task<std::optional<bool>> refuseConfirmation() {
    co_return false;
}
} // namespace

ChangePasswordFlow::ChangePasswordFlow(DangerZoneContext context, QWidget *parent)
    : DangerZoneFlow(std::move(context), parent) {
    setObjectName(QStringLiteral("change-password-flow"));
}

ChangePasswordFlow::~ChangePasswordFlow() {
    // The running change keeps its own copy for as long as it needs it.
    if (_newPassword)
        _newPassword->fill(QChar(0));
    _newPassword.reset();
}

// The first answer still missing decides, so the checks must stay in the order of the steps. With
// presence confirmed and a password chosen but not yet retyped, the result is confirmPassword.
ChangePasswordFlow::Step ChangePasswordFlow::step() const {
    if (!_presenceConfirmed)
        return Step::presence;
    if (!_newPassword)
        return Step::choose;
    if (!_passwordConfirmed)
        return Step::confirmPassword;
    if (!_changeConfirmed)
        return Step::confirm;
    return Step::change;
}

QWidget *ChangePasswordFlow::buildStep(int shown) {
    const AppLocalizations &texts = controlCatalogue(this);
    switch (Step(shown)) {
    case Step::presence:
        return presenceStep(texts.changePasswordText(),
                            [this](const QString &) { _presenceConfirmed = true; });
    case Step::choose: {
        auto *view = new QWidget;
        view->setObjectName(QStringLiteral("choose-new-password"));
        auto *column = new QVBoxLayout(view);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        column->setAlignment(Qt::AlignTop);
        column->addWidget(new CurrentAccountInfo(user()));
        auto *others = new QLabel(texts.changePasswordOtherDevices());
        others->setObjectName(QStringLiteral("change-password:other-devices"));
        others->setTextFormat(Qt::PlainText);
        others->setWordWrap(true);
        column->addWidget(others);
        ChoosePassphrase::Options choose;
        choose.onChoose = [this](const QString &password) {
            // The first choice wins: a repeated call must not swap the password after the person
            // has gone on to retype it.
            if (_newPassword)
                return;
            _newPassword = password;
            refresh();
        };
        choose.initialType = PassphraseSelectionType::manual;
        column->addWidget(new ChoosePassphrase(std::move(choose)));
        return view;
    }
    case Step::confirmPassword:
        return confirmNewPassword();
    case Step::confirm:
        return confirmStep(texts.rotatePassword(), [this] { _changeConfirmed = true; });
    case Step::change:
        break;
    }
    // step() returns change only once _newPassword is set, so the fallback value is not used on
    // that path.
    return changeStep(DangerZoneTasks::changePassword(context().user, context().model,
                                                      _newPassword.value_or(QString()),
                                                      texts.unableToStoreAccountPassword()),
                      texts.changingPassword(), texts.changePasswordComplete());
}

// The button and the form are separate widgets: Next submits the form, the form calls
// confirmTyped() with the typed text, and the answer goes back to the form.
QWidget *ChangePasswordFlow::confirmNewPassword() {
    const AppLocalizations &texts = controlCatalogue(this);
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("confirm-new-password"));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->setAlignment(Qt::AlignTop);
    column->addWidget(new CurrentAccountInfo(user()));
    auto *text = new QLabel(texts.changePasswordConfirm());
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    column->addWidget(text);

    FormWidgetState::Options options;
    options.formKey = &FormKeys::verifyPassphraseFormKey();
    options.key = &FormKeys::verifyPassphraseForm();
    options.autofocusField = QStringLiteral("passphrase");
    options.submitEnabled = true;
    // The form's own buttons are left out because the FormNavigation below supplies Next.
    options.showActions = false;
    QPointer<ChangePasswordFlow> self(this);
    auto *form = new PassphraseForm(std::move(options), PassphraseForm::PassOptions{}, std::nullopt,
                                    [self](PassphraseFormState state) {
                                        return self ? self->confirmTyped(state.passphrase)
                                                    : refuseConfirmation();
                                    });
    column->addWidget(form);

    FormNavigation::Options navigation;
    navigation.nextLabel = texts.next();
    QPointer<PassphraseForm> submitting(form);
    navigation.onNext = [submitting] {
        if (submitting)
            detached(submitting, submitting->submit(),
                     QStringLiteral("confirm the new account password"));
    };
    column->addWidget(new FormNavigation(std::move(navigation)));
    return view;
}

// Nothing is trimmed or folded: with "Abc1" chosen, "abc1", or "Abc1" with a trailing space,
// brings up the error banner and returns false, leaving the step as it was.
QCoro::Task<std::optional<bool>> ChangePasswordFlow::confirmTyped(QString typed) {
    // Exactly the chosen password, letter case included.
    if (_newPassword && !_newPassword->isEmpty() && *_newPassword == typed) {
        // Set before refresh(), since step() reads the flag to choose the next view.
        _passwordConfirmed = true;
        refresh();
        co_return true;
    }
    banner()->showErrorMessage(controlCatalogue(this).passwordIsNotCorrect());
    co_return false;
}
