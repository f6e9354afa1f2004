/*
 * Registers one factory under each screen name of the add-account pages and the account creation
 * steps. The factories use only the parent they are given and leave the screen context unread. The
 * first three return their page as it is; the four creation steps find the model through the
 * parent and wrap their page in a SignupLayout. The responsibility and name steps also start from
 * what the model's newAccount() holds.
 */
#include "onboarding/AccountCreationScreens.h"

#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "navigation/AppContext.h"
#include "navigation/ScreenFactories.h"
#include "onboarding/ChooseAccountType.h"
#include "onboarding/ConnectAccount.h"
#include "onboarding/CreateAccountAcceptResponsibility.h"
#include "onboarding/CreateAccountChoosePassword.h"
#include "onboarding/CreateAccountConfirmPassword.h"
#include "onboarding/CreateAccountName.h"
#include "onboarding/ImportAccount.h"
#include "onboarding/SignupLayout.h"

namespace {
// The model of the scope around the parent wins, and the application's own is the fallback when
// there is no such scope. Callers get a reference and need no null test.
AppModel &modelOf(const QWidget *parent) {
    AppModel *model = AppModelScope::of(parent);
    return model ? *model : AppContext::model();
}

// A step of account creation; the home shell frames it with the title
// "New account" and the back action of its route.
QWidget *step(QWidget *content) {
    return new SignupLayout(content);
}
} // namespace

void registerAccountCreationScreens(ScreenFactories &factories) {
    // The name is the key the screen is registered under, so it has to match the one used to ask
    // for it. The spelled-out return type gives the factories one signature although they build
    // different classes.
    factories.registerScreen(QStringLiteral("ChooseAccountType"),
                             [](const ScreenContext &, QWidget *parent) -> QWidget * {
                                 return new ChooseAccountType(parent);
                             });
    factories.registerScreen(QStringLiteral("ConnectAccount"),
                             [](const ScreenContext &, QWidget *parent) -> QWidget * {
                                 return new ConnectAccount(parent);
                             });
    factories.registerScreen(QStringLiteral("ImportAccount"),
                             [](const ScreenContext &, QWidget *parent) -> QWidget * {
                                 return new ImportAccount(parent);
                             });
    factories.registerScreen(QStringLiteral("CreateAccountAcceptResponsibility"),
                             [](const ScreenContext &, QWidget *parent) -> QWidget * {
                                 // Looked up inside the factory rather than at registration, since
                                 // the scope depends on the parent of the screen being built.
                                 AppModel &model = modelOf(parent);
                                 return step(new CreateAccountAcceptResponsibility(
                                     model, model.newAccount().acceptedResponsibility(), parent));
                             });
    factories.registerScreen(
        QStringLiteral("CreateAccountName"),
        [](const ScreenContext &, QWidget *parent) -> QWidget * {
            AppModel &model = modelOf(parent);
            // The account name is read when the factory runs, so a page built again starts from
            // the name held at that time.
            return step(new CreateAccountName(model, model.newAccount().accountName(), parent));
        });
    // The two password steps are handed the model alone; no earlier password is passed in as a
    // starting value.
    factories.registerScreen(QStringLiteral("CreateAccountChoosePassword"),
                             [](const ScreenContext &, QWidget *parent) -> QWidget * {
                                 return step(
                                     new CreateAccountChoosePassword(modelOf(parent), parent));
                             });
    factories.registerScreen(QStringLiteral("CreateAccountConfirmPassword"),
                             [](const ScreenContext &, QWidget *parent) -> QWidget * {
                                 return step(
                                     new CreateAccountConfirmPassword(modelOf(parent), parent));
                             });
}
