/*
 * Builds the signup page that asks for an account name: a title, details and a NameForm with an
 * info notice. The form calls back into two coroutines: checkName compares a candidate with the
 * current account list, and takeName passes the submitted name to the new-account transition
 * together with the current navigator. Both hold the model through a QPointer, so they notice when
 * it has gone instead of using it.
 */
#include "onboarding/CreateAccountName.h"

#include "controls/Alert.h"
#include "controls/ControlCatalogue.h"
#include "forms/FormKeys.h"
#include "forms/NameForm.h"
#include "icons/ScreenDetails.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/ports/AppNavigator.h"
#include "onboarding/SignupStepTitle.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
// Plain functions, so that each frame holds its own copies.
QCoro::Task<bool> checkName(QPointer<AppModel> model, QString name) {
    // Without a model there is no list to compare with, so the name passes here; takeName then
    // answers false for the same missing model.
    co_return !model || CreateAccountName::isAvailable(model->accounts().list(), name);
}

QCoro::Task<std::optional<bool>> takeName(QPointer<AppModel> model, QString name) {
    if (!model)
        co_return false;
    model->newAccount().transition(NewAccountName{std::move(name)}, AppNavigator::current());
    co_return true;
}
} // namespace

bool CreateAccountName::isAvailable(const QList<AccountInfo> &accounts, const QString &name) {
    // With accounts "Ann" and "Bob", "Bob" is taken, while "bob" and "Bob " with a trailing space
    // are free. An empty list leaves every name free.
    for (const AccountInfo &account : accounts)
        if (account.name == name)
            return false;
    return true;
}

CreateAccountName::CreateAccountName(AppModel &model, std::optional<QString> name, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("CreateAccountName"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new SignupStepTitle(texts.settingAccountName(), this));
    column->addWidget(new ScreenDetails(texts.signupAccountNamePrimary(),
                                        texts.signupAccountNameSecondary(), this));

    auto *notice = new Alert(texts.signupNameNotice(), AlertKind::info);
    FormWidgetState::Options options;
    options.formKey = &FormKeys::identityNameFormKey();
    options.autofocusField = QStringLiteral("name");
    options.submitEnabled = true;
    options.submitLabel = texts.next();
    options.showActions = true;
    options.children = {notice};
    NameForm::NameOptions nameOptions;
    QPointer<AppModel> guard(&model);
    nameOptions.checkAvailability = [guard](QString candidate) {
        return checkName(guard, std::move(candidate));
    };
    // Stays empty when no name was given, which the form can tell apart from an initial state
    // holding an empty name.
    std::optional<NameFormState> initial;
    if (name)
        initial = NameFormState{*name};
    _form = new NameForm(
        std::move(options), std::move(nameOptions), initial,
        [guard](NameFormState state) { return takeName(guard, std::move(state.name)); }, this);
    _form->setObjectName(QStringLiteral("signup:name-form"));
    column->addWidget(_form);
}
