// The router's own work: reading a location, matching it against the route
// tree and running the first-screen redirect, and a navigation between two
// placeholder pages until the new page is the one shown.
#include "model/AccountNotifier.h"
#include "model/DeepLink.h"
#include "model/NavigationHistory.h"
#include "navigation/PageStack.h"
#include "navigation/ParseLocation.h"
#include "navigation/RootNavigator.h"
#include "navigation/RootRedirect.h"
#include "navigation/RouteMatcher.h"
#include "navigation/Router.h"
#include "navigation/RouterView.h"
#include "navigation/ScreenFactories.h"
#include "navigation/ShellView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

const QString deepLocation = QStringLiteral(
    "/tag/00e13ed7af55b27622f1d6eab5bec0147e68efe28dc2b12461117afa1a5ed40e/work/view/"
    "6f1b6c2e-3a7d-4d2b-9a61-0c8e5f4b2a10/c3d4e5f6-a7b8-49c0-91d2-e3f405162738?contactType="
    "Kind.org");

struct RedirectParts {
    AccountNotifier accounts;
    DeepLink deepLink;
    NavigationHistory history;
    RootRedirect redirect{accounts, deepLink, history, [] { return std::nullopt; }};
};

// Parse, redirect and match: what the router does for every navigation
// before anything is built.
void parseMatchRedirect(benchmark::State &state, const QString &location) {
    RedirectParts parts;
    parts.accounts.setList({{QStringLiteral("0xa0"), QStringLiteral("Alice")}});
    for (auto _ : state) {
        Location parsed = Location::parse(location);
        std::optional<QString> next = parts.redirect.redirect(location, parsed);
        if (next)
            parsed = Location::parse(*next);
        RouterState matched = RouteMatcher::match(parsed);
        benchmark::DoNotOptimize(matched);
    }
}

void parseMatchRedirectDeep(benchmark::State &state) {
    parseMatchRedirect(state, deepLocation);
}
BENCHMARK(parseMatchRedirectDeep)->Unit(benchmark::kMicrosecond);

void parseMatchRedirectRoot(benchmark::State &state) {
    parseMatchRedirect(state, QStringLiteral("/?signout=1"));
}
BENCHMARK(parseMatchRedirectRoot)->Unit(benchmark::kMicrosecond);

// The route object of a location (app links, the lists' focus).
void routeOfLocation(benchmark::State &state) {
    for (auto _ : state) {
        AppRoutePtr route = parseLocation(deepLocation);
        benchmark::DoNotOptimize(route);
    }
}
BENCHMARK(routeOfLocation)->Unit(benchmark::kMicrosecond);

QWidget *innermostTop(RootNavigator &navigator) {
    QWidget *page = navigator.view()->navigator()->top();
    while (auto *shell = qobject_cast<ShellView *>(page))
        page = shell->activeNavigator()->top();
    return page;
}

// go() from one placeholder page to another, until the new page is on top
// of its navigator, laid out, and the old one is gone.
void goBetweenPages(benchmark::State &state) {
    RedirectParts parts;
    Router router([&parts](const QString &requested, const Location &location) {
        return parts.redirect.redirect(requested, location);
    });
    QWidget window;
    window.resize(1200, 800);
    // Bare placeholders: the pages around the screens need a signed-in
    // account, which this measure leaves out.
    ScreenFactories factories;
    auto *navigator = new RootNavigator(router, factories, &window);
    navigator->resize(window.size());
    window.show();
    router.go(QStringLiteral("/settings/about"));
    router.flush();
    QApplication::processEvents();

    const QString pages[] = {QStringLiteral("/settings/theme"), QStringLiteral("/settings/about")};
    const QString names[] = {QStringLiteral("ThemeSettings"), QStringLiteral("About")};
    int next = 0;
    for (auto _ : state) {
        router.go(pages[next]);
        router.flush();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget *shown = innermostTop(*navigator);
        if (!shown || shown->objectName() != names[next] || !shown->isVisible())
            state.SkipWithError("the page was not shown");
        next = 1 - next;
    }
}
BENCHMARK(goBetweenPages)->Unit(benchmark::kMicrosecond);

} // namespace
