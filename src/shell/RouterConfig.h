#pragma once

#include "navigation/RootRedirect.h"
#include "navigation/Router.h"
#include "shell/RouterNavigator.h"

#include <QObject>

class AppModel;
class RootNavigator;
class ScreenFactories;

// The application's router with its redirect and the model's navigator:
// made once by the window and kept while it lives. Each main navigator it
// builds shows the router's current location; once the first page is
// shown the model's navigator is ready and waiting app links go on.
class RouterConfig : public QObject {
    Q_OBJECT
public:
    explicit RouterConfig(AppModel &model, QObject *parent = nullptr);
    ~RouterConfig() override;

    RootNavigator *buildNavigator(QWidget *parent);
    RootNavigator *buildNavigator(QWidget *parent, const ScreenFactories &factories);

    Router &router() { return _router; }
    RootRedirect &redirect() { return _redirect; }
    RouterNavigator &navigator() { return _navigator; }

private:
    AppModel &_model;
    RootRedirect _redirect;
    Router _router;
    RouterNavigator _navigator;
};
