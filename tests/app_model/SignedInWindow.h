#pragma once

// The whole application over the real core in its main window.

#include "AppModelFixture.h"

#include "model/AppProvider.h"
#include "navigation/AppContext.h"
#include "root/TolvenMarrisca.h"

#include <QTest>

#include <memory>
#include <stdexcept>

namespace tvmtest {

// The main window over the real core, 1200 × 800, on its launch page.
struct AppWindow {
    std::unique_ptr<AppModelFixture> fixture = std::make_unique<AppModelFixture>();
    std::unique_ptr<AppProvider> provider;
    std::unique_ptr<TolvenMarrisca> window;
    AppModel *model = nullptr;

    // wear: how the window puts a theme in place; by default it records nothing
    // and leaves the application's palette alone.
    explicit AppWindow(ThemeManager::Applier wear = [](const QString &, bool) {}) {
        finish(fixture->model->prepare());
        model = fixture->model.get();
        provider = std::make_unique<AppProvider>(std::move(fixture->model));
        window = std::make_unique<TolvenMarrisca>(*provider, std::move(wear));
        window->resize(1200, 800);
        window->show();
        if (!QTest::qWaitFor(
                [this] { return window->findChild<QWidget *>(QStringLiteral("LaunchPage")); }))
            throw std::runtime_error("the launch page never showed");
    }
};

// The same, signed up to a new account and showing its all-secrets list.
struct SignedInWindow : AppWindow {
    SignedInWindow(const QString &name, const QString &password,
                   ThemeManager::Applier wear = [](const QString &, bool) {})
        : AppWindow(std::move(wear)) {
        finish(model->signUp(name, password, false));
        AppContext::go(QStringLiteral("/"));
        if (!QTest::qWaitFor(
                [] { return AppContext::location() == QStringLiteral("/all-secrets"); }))
            throw std::runtime_error("sign-up never reached the all-secrets list");
    }
};

} // namespace tvmtest
