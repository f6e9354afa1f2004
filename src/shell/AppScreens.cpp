#include "shell/AppScreens.h"

#include "navigation/ScreenFactories.h"
#include "onboarding/OnboardingScreens.h"
#include "settings/SettingsScreens.h"
#include "shell/HomeShellPages.h"
#include "shell/NotFoundPage.h"
#include "shell/RoutePages.h"
#include "vault/lists/SecretListPage.h"
#include "vault/new/NewSecretView.h"
#include "vault/search/SearchAppBar.h"
#include "vault/view/ViewSecret.h"

ScreenFactories &AppScreens::factories() {
    static ScreenFactories factories = [] {
        ScreenFactories registry;
        RoutePages::registerOn(registry);
        HomeShellPages::registerOn(registry);
        registry.registerNotFound([](const RouterState &state, QWidget *parent) {
            return new NotFoundPage(state.requested, parent);
        });
        // The sign-in pages take the place of their placeholders.
        registerOnboardingScreens(registry);
        // The secret lists take the place of theirs.
        SecretListPage::registerOn(registry);
        // So do the pages of one secret.
        ViewSecret::registerOn(registry);
        NewSecretView::registerOn(registry);
        // The search route's bar.
        SearchAppBar::registerOn(registry);
        // The settings pages' contents.
        registerSettingsScreens(registry);
        return registry;
    }();
    return factories;
}
