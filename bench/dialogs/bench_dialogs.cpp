// Opening a modal dialog: the alert built, pushed on the main navigator,
// laid out and painted once into the window; then closed again.
#include "AppModelFixture.h"

#include "dialogs/GenericAlertDialog.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AccountNotifier.h"
#include "model/AppModelScope.h"
#include "model/build/PackageData.h"
#include "model/DeepLink.h"
#include "model/NavigationHistory.h"
#include "navigation/DialogRoute.h"
#include "navigation/OverlayLayer.h"
#include "navigation/RootNavigator.h"
#include "navigation/RootRedirect.h"
#include "navigation/Router.h"
#include "navigation/ScreenFactories.h"
#include "shell/AppScreens.h"

#include <QApplication>
#include <QLabel>

#include <benchmark/benchmark.h>

namespace {

// Sets up one window with the router on the about page, then times how long a modal alert takes
// from its construction to its first paint. Each pass pushes the dialog, forces layout and paint
// by hand, and closes it again with the clock stopped. The redirect is declared before the router
// because the router's callback holds a reference to it, so it has to be destroyed later.
void openModalToFirstPaint(benchmark::State &state) {
    AccountNotifier accounts;
    DeepLink deepLink;
    NavigationHistory history;
    RootRedirect redirect{accounts, deepLink, history, [] { return std::nullopt; }};
    Router router([&redirect](const QString &requested, const Location &location) {
        return redirect.redirect(requested, location);
    });
    // The window's widgets find the catalogue and the application model
    // through their scopes.
    const AppLocalizationsScope catalogue(QStringLiteral("en"), nullptr);
    // The benchmark library may call this function several times in one process to settle on an
    // iteration count, while the package data is one shared instance, so only the first call
    // initialises it.
    if (!PackageData::instance().isInitialized())
        PackageData::instance().initialize(tvmtest::testPackage());
    tvmtest::AppModelFixture fixture{tvmtest::AppModelFixture::Store::memory};
    AppModelScope window(fixture.model.get());
    window.resize(1200, 800);
    window.setChild(new RootNavigator(router, AppScreens::factories(), &window));
    window.show();
    router.go(QStringLiteral("/settings/about"));
    router.flush();
    QApplication::processEvents();

    for (auto _ : state) {
        auto *content = new QLabel(QStringLiteral("Choose how long the account stays open."));
        content->setWordWrap(true);
        DialogRoute *route =
            DialogRoute::push(QStringLiteral("alert"), DialogRoute::Kind::modal,
                              new GenericAlertDialog(QStringLiteral("Help"), content));
        // Delivers layout requests alone, so the new widgets get their geometry before the paint
        // and no other posted events enter the time.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window.repaint();
        if (!route->isVisible())
            state.SkipWithError("the dialog was not shown");
        state.PauseTiming();
        route->close();
        // Objects handed to deleteLater() are destroyed here, while the clock is stopped, instead
        // of piling up from pass to pass.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(openModalToFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace
