#pragma once

// The whole router over an app model, shown as a person would see it:
// without an account over an in-memory model, or with a signed-up account
// of the real core library.

#include "AppModelFixture.h"
#include "WidgetTestSupport.h"

#include "model/AppModelScope.h"
#include "model/user/User.h"
#include "navigation/OverlayLayer.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"
#include "shell/RouterConfig.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace tvmtest {

struct RoutedWindow {
    AppModelFixture fixture{AppModelFixture::Store::memory};
    RouterConfig config{*fixture.model};
    AppModelScope scope{fixture.model.get()};
    RootNavigator *navigator = config.buildNavigator(&scope);

    RoutedWindow() {
        scope.setChild(navigator);
        scope.resize(1000, 700);
        scope.show();
        QApplication::setActiveWindow(&scope);
    }
    OverlayLayer &dialogs() { return *navigator->dialogLayer(); }
};

// An account signed up as "Alice" in the real core library, in a window with
// the router and its main navigator. With attachRouter the model navigates
// through the router's navigator from before the sign-up, as the application
// does, so that the user model finds its lists there; without it the model
// keeps the fixture's recording navigator and signs up before the router is
// built.
struct RoutedAccountWindow {
    AppModelFixture fixture;
    std::unique_ptr<RouterConfig> config;
    std::unique_ptr<AppModelScope> scope;
    Summary folder; // the account's default folder

    RoutedAccountWindow(const QString &password, int width, bool attachRouter) {
        finish(fixture.model->prepare());
        if (!attachRouter)
            signUp(password);
        config = std::make_unique<RouterConfig>(*fixture.model);
        if (attachRouter)
            fixture.model->attachUi(&config->navigator(), &fixture.dialogs, &fixture.toast);
        scope = std::make_unique<AppModelScope>(fixture.model.get());
        scope->setChild(config->buildNavigator(scope.get()));
        scope->resize(width, 800);
        scope->show();
        if (!QTest::qWaitForWindowExposed(scope.get()))
            throw std::runtime_error("the window was not shown");
        if (!QTest::qWaitFor([this] { return config->navigator().ready(); }))
            throw std::runtime_error("the navigator did not get ready");
        if (attachRouter)
            signUp(password);
    }
    ~RoutedAccountWindow() {
        // The router's navigator goes with the window: the model falls back
        // to the fixture's before it does.
        fixture.model->attachUi(&fixture.navigator, &fixture.dialogs, &fixture.toast);
        scope.reset();
        config.reset();
    }

    User *user() const { return fixture.model->user(); }
    Router &router() const { return config->router(); }

    void go(const QString &location) {
        router().go(location);
        router().flush();
        QCoreApplication::processEvents();
    }
    void resize(int width) {
        scope->resize(width, 800);
        QCoreApplication::processEvents();
    }
    QWidget *find(const QString &key) const { return shown(scope.get(), key); }

private:
    void signUp(const QString &password) {
        finish(fixture.model->signUp("Alice", password, false));
        folder = user()->folders().findDefaultSummary();
    }
};

} // namespace tvmtest
