#pragma once

// The whole router over an in-memory app model, shown and active, as a
// person would see it.

#include "AppModelFixture.h"

#include "model/AppModelScope.h"
#include "router/OverlayLayer.h"
#include "router/RootNavigator.h"
#include "router/RouterConfig.h"

#include <QApplication>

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

} // namespace tvmtest
