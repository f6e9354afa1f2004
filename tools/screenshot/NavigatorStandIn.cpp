/*
 * Holds a router at one given location and shows its navigator under an app bar. The router's
 * redirect callback captures this object, so the object must stay where it is while the router is
 * used.
 */
#include "NavigatorStandIn.h"

#include "controls/StandardAppBar.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenFactories.h"
#include "shell/AppScreens.h"

#include <QLabel>
#include <QVBoxLayout>

NavigatorStandIn::NavigatorStandIn(const QString &location) {
    _router.go(location);
}

QWidget *NavigatorStandIn::underAppBar(const QString &title) {
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new StandardAppBar(new QLabel(title), std::nullopt, true));
    // The stretch of 1 gives the navigator the height the bar leaves.
    column->addWidget(new RootNavigator(_router, AppScreens::factories()), 1);
    return page;
}
