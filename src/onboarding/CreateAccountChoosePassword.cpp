/*
 * Builds the password step from a title, a notice and a ChoosePassphrase, and passes the chosen
 * password to the new account's state as a transition.
 */
#include "onboarding/CreateAccountChoosePassword.h"

#include "controls/Alert.h"
#include "controls/ControlCatalogue.h"
#include "forms/ChoosePassphrase.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/ports/AppNavigator.h"
#include "onboarding/SignupStepTitle.h"

#include <QPointer>
#include <QVBoxLayout>

CreateAccountChoosePassword::CreateAccountChoosePassword(AppModel &model, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("CreateAccountChoosePassword"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new SignupStepTitle(texts.signupStepPassword(), this));

    ChoosePassphrase::Options options;
    // The callback is stored in the chooser and may be called much later, so it holds the model
    // through a guarded pointer. A password chosen after the model is gone is dropped.
    QPointer<AppModel> guard(&model);
    options.onChoose = [guard](const QString &password) {
        if (guard)
            guard->newAccount().transition(NewAccountPassword{password}, AppNavigator::current());
    };
    options.children = {new Alert(texts.signupPasswordNotice(), AlertKind::info)};
    _chooser = new ChoosePassphrase(std::move(options), this);
    column->addWidget(_chooser);
}
