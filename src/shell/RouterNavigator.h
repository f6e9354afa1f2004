#pragma once

#include "model/ports/AppNavigator.h"

#include <QPointer>

class AppModel;
class RootNavigator;
class Router;

// The application model's navigator, over the router and the main navigator.
class RouterNavigator : public AppNavigator {
public:
    RouterNavigator(Router &router, AppModel *model);
    ~RouterNavigator() override;

    // Set once the root navigator has shown its first page.
    void setReady(bool ready) { _ready = ready; }

    bool ready() const override;
    void go(const QString &location) override;
    QString location() const override;
    RouteMatch parseLocation(const QString &location, bool preferContext = false) const override;
    void dismissAllDialogs() override;
    void closeDrawer() override;
    void openDrawer() override;
    // Leaves the signed-in user's editor, selections and search as a fresh
    // page expects them, selects a folder route's folder (none when the user
    // has no such folder, and its page then says so), closes the drawer and
    // goes to the route.
    void navigate(const QString &location) override;

private:
    void navigateNow(const QString &location);

    Router &_router;
    AppModel *_model;
    bool _ready = false;
};
