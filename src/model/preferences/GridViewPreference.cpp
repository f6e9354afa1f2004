#include "model/preferences/GridViewPreference.h"

#include "model/preferences/AccountPreferences.h"
#include "model/preferences/PreferenceKeys.h"

GridViewPreference::GridViewPreference(AccountPreferences &preferences)
    : _preferences(preferences) {}

QCoro::Task<void> GridViewPreference::setGridViewPreference(QString address, bool value) {
    co_await _preferences.setBool(address, PreferenceKeys::gridView(), value);
    _value = value;
}
