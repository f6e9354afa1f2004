#include "shell/RouterConfig.h"

#include "controls/FocusRing.h"
#include "forms/EditExit.h"
#include "model/AppModel.h"
#include "model/errors/ErrorHandler.h"
#include "navigation/RootNavigator.h"
#include "navigation/RouterView.h"
#include "navigation/ScreenFactories.h"
#include "shell/AppScreens.h"

#include <QPointer>

namespace {
QCoro::Task<bool> askToLeave(QPointer<EditExit> exit) {
    if (!exit)
        co_return true;
    const bool leave = co_await exit->mayLeave();
    co_return leave;
}
} // namespace

RouterConfig::RouterConfig(AppModel &model, QObject *parent)
    : QObject(parent), _model(model), _redirect(model.accounts(), model.deepLink(), model.history(),
                                                [&model] { return model.signedInAccount(); }),
      _router([this](const QString &requested, const Location &location) {
          return _redirect.redirect(requested, location);
      }),
      _navigator(_router, &model) {
    // Signed out (a lock included), nothing is asked: the account's pages go.
    const auto shownEdit = [&model]() -> EditExit * {
        RootNavigator *navigator = RootNavigator::main();
        if (!navigator || !model.isSignedIn())
            return nullptr;
        return EditExit::shownIn(navigator->view());
    };
    _router.setLeaveGuard({[shownEdit] {
                               EditExit *exit = shownEdit();
                               return exit && exit->needsAsking();
                           },
                           [shownEdit]() -> QCoro::Task<bool> { return askToLeave(shownEdit()); }});
}

RouterConfig::~RouterConfig() {
    if (AppNavigator::attached() == &_navigator) {
        AppNavigator::attach(nullptr);
        ErrorHandler::instance().setNavigator(nullptr);
    }
}

RootNavigator *RouterConfig::buildNavigator(QWidget *parent) {
    return buildNavigator(parent, AppScreens::factories());
}

RootNavigator *RouterConfig::buildNavigator(QWidget *parent, const ScreenFactories &factories) {
    // Wherever the router shows its pages, the keyboard focus is seen.
    FocusRing::install();
    AppNavigator::attach(&_navigator);
    ErrorHandler::instance().setNavigator(&_navigator);
    auto *navigator = new RootNavigator(_router, factories, parent);
    const auto ready = [this] {
        if (_navigator.ready())
            return;
        _navigator.setReady(true);
        _model.navigatorReady();
    };
    if (navigator->hasShownPage())
        ready();
    else
        connect(navigator, &RootNavigator::firstPageShown, this, ready);
    return navigator;
}
