#include "router/ScreenFactories.h"

#include "onboarding/OnboardingScreens.h"
#include "router/HomeShellPages.h"
#include "router/NotFoundPage.h"
#include "router/PlaceholderScreen.h"
#include "router/PlaceholderShell.h"
#include "router/RoutePages.h"
#include "vault/lists/SecretListPage.h"
#include "vault/new/NewSecretView.h"
#include "vault/search/SearchAppBar.h"
#include "vault/view/ViewSecret.h"

ScreenFactories &ScreenFactories::instance() {
    static ScreenFactories factories = [] {
        ScreenFactories registry;
        RoutePages::registerOn(registry);
        HomeShellPages::registerOn(registry);
        // The sign-in pages take the place of their placeholders.
        registerOnboardingScreens(registry);
        // The secret lists take the place of theirs.
        SecretListPage::registerOn(registry);
        // So do the pages of one secret.
        ViewSecret::registerOn(registry);
        NewSecretView::registerOn(registry);
        // The search route's bar.
        SearchAppBar::registerOn(registry);
        return registry;
    }();
    return factories;
}

void ScreenFactories::registerScreen(const QString &screen, ScreenFactory factory) {
    _screens.insert(screen, std::move(factory));
}

void ScreenFactories::registerShell(const QString &shell, ShellFactory factory) {
    _shells.insert(shell, std::move(factory));
}

void ScreenFactories::registerContent(const QString &screen, ScreenFactory factory) {
    _contents.insert(screen, std::move(factory));
}

void ScreenFactories::registerFrame(const QString &screen, FrameFactory factory) {
    _frames.insert(screen, std::move(factory));
}

void ScreenFactories::unregister(const QString &screenOrShell) {
    _contents.remove(screenOrShell);
    _screens.remove(screenOrShell);
    _shells.remove(screenOrShell);
}

QWidget *ScreenFactories::buildScreen(const ScreenContext &context, QWidget *parent) const {
    const QString &screen = context.node().screen;
    if (const auto it = _frames.constFind(screen); it != _frames.constEnd()) {
        return (*it)(
            context, [this, &context](QWidget *under) { return buildBare(context, under); },
            parent);
    }
    return buildBare(context, parent);
}

QWidget *ScreenFactories::buildBare(const ScreenContext &context, QWidget *parent) const {
    const QString &screen = context.node().screen;
    if (screen.isEmpty()) {
        auto *empty = new QWidget(parent);
        empty->setObjectName(QStringLiteral("router:empty"));
        return empty;
    }
    if (const auto it = _screens.constFind(screen); it != _screens.constEnd())
        return (*it)(context, parent);
    return new PlaceholderScreen(screen, parent);
}

ShellView *ScreenFactories::buildShell(const ScreenContext &context, QWidget *parent) const {
    const QString &name = context.node().name;
    ShellView *shell = nullptr;
    if (const auto it = _shells.constFind(name); it != _shells.constEnd())
        shell = (*it)(context, parent);
    else
        shell = new PlaceholderShell(context.node().screen, parent);
    shell->setObjectName(QStringLiteral("shell:") + name);
    return shell;
}

QWidget *ScreenFactories::buildNotFound(const RouterState &state, QWidget *parent) const {
    return new NotFoundPage(state.requested, parent);
}

QWidget *ScreenFactories::buildContent(const QString &screen, const ScreenContext &context,
                                       QWidget *parent) const {
    if (const auto it = _contents.constFind(screen); it != _contents.constEnd())
        return (*it)(context, parent);
    return new PlaceholderScreen(screen, parent);
}
