#include "onboarding/AccountCreationScreens.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "onboarding/ChooseAccountType.h"
#include "onboarding/ConnectAccount.h"
#include "onboarding/CreateAccountAcceptResponsibility.h"
#include "onboarding/CreateAccountChoosePassword.h"
#include "onboarding/CreateAccountConfirmPassword.h"
#include "onboarding/CreateAccountName.h"
#include "onboarding/HomeAppBarPage.h"
#include "onboarding/ImportAccount.h"
#include "onboarding/SignupLayout.h"
#include "router/AppContext.h"
#include "router/FixedRoutes.h"
#include "router/ScreenFactories.h"

#include <QPointer>

namespace {
AppModel &modelOf(const QWidget *parent) {
    AppModel *model = AppModelScope::of(parent);
    return model ? *model : AppContext::model();
}

// A step in the home shell, titled "New account", whose back button goes to
// the step before (back from the first step also forgets the flow).
QWidget *step(QWidget *content, QString back, bool resetOnBack, QWidget *parent) {
    QPointer<AppModel> model(&modelOf(parent));
    return new HomeAppBarPage(
        controlCatalogue(parent).newAccount(), new SignupLayout(content),
        [model, back, resetOnBack] {
            if (resetOnBack && model)
                model->newAccount().reset();
            AppContext::go(back);
        },
        parent);
}
} // namespace

void registerAccountCreationScreens(ScreenFactories &factories) {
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
    factories.registerScreen(
        QStringLiteral("CreateAccountAcceptResponsibility"),
        [](const ScreenContext &, QWidget *parent) -> QWidget * {
            AppModel &model = modelOf(parent);
            return step(new CreateAccountAcceptResponsibility(
                            model, model.newAccount().acceptedResponsibility(), parent),
                        NewAccountRoute().uri().path(), true, parent);
        });
    factories.registerScreen(
        QStringLiteral("CreateAccountName"),
        [](const ScreenContext &, QWidget *parent) -> QWidget * {
            AppModel &model = modelOf(parent);
            return step(new CreateAccountName(model, model.newAccount().accountName(), parent),
                        NewAccountCreateRoute().uri().path(), false, parent);
        });
    factories.registerScreen(QStringLiteral("CreateAccountChoosePassword"),
                             [](const ScreenContext &, QWidget *parent) -> QWidget * {
                                 return step(
                                     new CreateAccountChoosePassword(modelOf(parent), parent),
                                     NewAccountNameRoute().uri().path(), false, parent);
                             });
    factories.registerScreen(QStringLiteral("CreateAccountConfirmPassword"),
                             [](const ScreenContext &, QWidget *parent) -> QWidget * {
                                 return step(
                                     new CreateAccountConfirmPassword(modelOf(parent), parent),
                                     NewAccountPasswordRoute().uri().path(), false, parent);
                             });
}
