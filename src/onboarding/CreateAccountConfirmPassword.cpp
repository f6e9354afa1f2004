/*
 * Has the person type the chosen password again and then creates the account. The Next button
 * submits the form, whose callback leads to confirm; that compares the passwords, signs up under a
 * progress overlay, opens the setup dialog and goes to "/". The name and the chosen password come
 * from the new account's state, which earlier steps have filled and which is reset only after a
 * successful sign-up.
 */
#include "onboarding/CreateAccountConfirmPassword.h"

#include "controls/AppBanner.h"
#include "controls/CheckboxLabel.h"
#include "controls/ControlCatalogue.h"
#include "dialogs/OpenDialogs.h"
#include "forms/FormKeys.h"
#include "forms/FormNavigation.h"
#include "forms/PassphraseForm.h"
#include "icons/ScreenDetails.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/Detached.h"
#include "navigation/AppContext.h"
#include "onboarding/SignupStepTitle.h"
#include "onboarding/dialogs/AccountSetupDialog.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
// The overlay's task; a plain function, so that its frame holds its own copies.
QCoro::Task<std::any> signUpTask(AppModel *model, QString name, QString password,
                                 bool savePassword) {
    QCoro::Task<SignInResponse> signingUp =
        model->signUp(std::move(name), std::move(password), savePassword);
    SignInResponse response = co_await std::move(signingUp);
    // The overlay's tasks yield std::any, so the response is wrapped to fit.
    co_return std::any(std::move(response));
}

// Answers in place of confirm when the form submits after the page is gone, since the form's
// callback has to return a task in either case.
QCoro::Task<std::optional<bool>> refuse() {
    co_return false;
}
} // namespace

CreateAccountConfirmPassword::CreateAccountConfirmPassword(AppModel &model, QWidget *parent)
    : QWidget(parent), _model(model) {
    setObjectName(QStringLiteral("CreateAccountConfirmPassword"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new SignupStepTitle(texts.signupStepPassword(), this));
    column->addWidget(new ScreenDetails(texts.signupConfirmPassword(), {}, this));

    FormWidgetState::Options options;
    options.formKey = &FormKeys::verifyPassphraseFormKey();
    options.key = &FormKeys::verifyPassphraseForm();
    options.autofocusField = QStringLiteral("passphrase");
    options.submitEnabled = true;
    // The form shows no buttons of its own; the FormNavigation below submits it.
    options.showActions = false;
    QPointer<CreateAccountConfirmPassword> self(this);
    _form = new PassphraseForm(
        std::move(options), PassphraseForm::PassOptions{}, std::nullopt,
        [self](PassphraseFormState state) {
            return self ? self->confirm(std::move(state.passphrase)) : refuse();
        },
        this);
    _form->setObjectName(QStringLiteral("signup:confirm-form"));
    column->addWidget(_form);

    column->addWidget(new CheckboxLabel(
        QStringLiteral("signup:save-password"), texts.signupSavePasswordOnDevice(), _savePassword,
        [this](bool value) { _savePassword = value; }, this));

    FormNavigation::Options navigation;
    navigation.cancelLabel = texts.back();
    navigation.nextLabel = texts.createAccount();
    navigation.onNext = [self] {
        if (self)
            detached(self->_form->submit(), QStringLiteral("create account"));
    };
    column->addWidget(new FormNavigation(std::move(navigation), this));
}

QCoro::Task<std::optional<bool>> CreateAccountConfirmPassword::confirm(QString typed) {
    QPointer<CreateAccountConfirmPassword> self(this);
    // This is a reference into the new account's state, so it is used only before the first wait.
    // Afterwards the typed password, equal to it by then, is passed on.
    const std::optional<QString> &chosen = _model.newAccount().password();
    // An empty chosen password is refused by itself, because an empty entry would otherwise match
    // it. The test for a value has to come before the dereference.
    if (!chosen || chosen->isEmpty() || *chosen != typed) {
        AppBanner::showErrorMessage(controlCatalogue(this).passwordIsNotCorrect(), this);
        co_return false;
    }
    // A missing name fails in the core library like any refused name.
    const QString name = _model.newAccount().accountName().value_or(QString());
    // The page may be destroyed while the overlay runs. What is needed later is copied into locals
    // first, and after the wait the code uses these and the guarded self, not members.
    AppModel *model = &_model;
    const bool savePassword = _savePassword;
    std::vector<ProgressTask> tasks;
    tasks.push_back([model, name, typed, savePassword](const ProgressCallback &,
                                                       const std::vector<std::any> &) {
        return signUpTask(model, name, typed, savePassword);
    });
    const QString heading = controlCatalogue(this).creatingAccount();
    QCoro::Task<ProgressRun> overlay = openProgressOverlayDialog(std::move(tasks), heading);
    ProgressRun run = co_await std::move(overlay);
    if (run.hasError()) {
        // The person stays on this step with everything entered so far.
        AppBanner::showErrorMessage(run.error(), self);
        co_return false;
    }
    // The reset waits for success, because another try after a failure needs the name and password
    // that are still stored.
    model->newAccount().reset();
    QCoro::Task<void> setup = openAccountSetupDialog();
    // The way to "/" opens only when the setup dialog's task has ended.
    co_await std::move(setup);
    AppContext::go(QStringLiteral("/"));
    co_return true;
}
