#pragma once

#include "model/AccountNotifier.h"
#include "model/DeepLink.h"
#include "model/NavigationHistory.h"
#include "navigation/RootRedirect.h"
#include "navigation/Router.h"

#include <QString>

class QWidget;

// The main navigator without the application model, at a location of the
// signed-out routes, for the dialogs of a widget page to open over.
class NavigatorStandIn {
public:
    explicit NavigatorStandIn(const QString &location);

    // A page of the standard app bar with the title above the navigator.
    QWidget *underAppBar(const QString &title);

private:
    AccountNotifier _accounts;
    DeepLink _deepLink;
    NavigationHistory _history;
    RootRedirect _redirect{_accounts, _deepLink, _history, [] { return std::nullopt; }};
    Router _router{[this](const QString &requested, const Location &location) {
        return _redirect.redirect(requested, location);
    }};
};
