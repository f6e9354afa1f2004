/*
 * Registers a factory for each signed-out page under the page's name, then lets
 * registerAccountCreationScreens add its own. A factory runs when its screen is built, not at
 * registration, so it looks up the model and the account at that time.
 */
#include "onboarding/OnboardingScreens.h"

#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "navigation/AppContext.h"
#include "navigation/LoginRoute.h"
#include "navigation/ScreenFactories.h"
#include "onboarding/AccountCreationScreens.h"
#include "onboarding/LaunchPage.h"
#include "onboarding/LoginPage.h"
#include "onboarding/ManageAccountsPage.h"

namespace {
// Prefers the model in whose scope the parent stands and falls back on the application's own.
AppModel &modelOf(const QWidget *parent) {
    AppModel *model = AppModelScope::of(parent);
    return model ? *model : AppContext::model();
}
} // namespace

void registerOnboardingScreens(ScreenFactories &factories) {
    factories.registerScreen(
        QStringLiteral("LaunchPage"),
        [](const ScreenContext &, QWidget *parent) -> QWidget * { return new LaunchPage(parent); });
    factories.registerScreen(QStringLiteral("ManageAccountsPage"),
                             [](const ScreenContext &, QWidget *parent) -> QWidget * {
                                 // The page keeps a reference to this notifier, so the model must
                                 // outlive the page.
                                 return new ManageAccountsPage(modelOf(parent).accounts(), parent);
                             });
    factories.registerScreen(
        QStringLiteral("LoginPage"),
        [](const ScreenContext &context, QWidget *parent) -> QWidget * {
            const Location &uri = context.state.uri;
            AppModel &model = modelOf(parent);
            const std::optional<AccountInfo> account =
                model.accounts().resolveAccount(context.parameter(LoginRoute::accountParameter));
            // The router shows "Account Not Found" before it builds this page.
            if (!account)
                return new QWidget(parent);
            // Both flags ask whether the query holds the key; no value is read here.
            return new LoginPage(model, *account, uri.hasQueryKey(QStringLiteral("signout")),
                                 uri.hasQueryKey(QStringLiteral("configurePreferences")), parent);
        });
    registerAccountCreationScreens(factories);
}
