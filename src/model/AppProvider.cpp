#include "model/AppProvider.h"

#include "model/AppModel.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/GlobalPreferences.h"

AppProvider::AppProvider(std::unique_ptr<AppModel> model) : _model(std::move(model)) {
    AppModel &m = *_model;
    _notifiers = {
        &m,
        &m.authenticated(),
        &m.authPreferences().authentication(),
        &m.authPreferences().autoLock(),
        &m.themeManager(),
        &m.accounts(),
        &m.globalPreferences().language(),
        &m.softwareUpdate(),
        &m.fullscreen(),
    };
}

AppProvider::~AppProvider() = default;
