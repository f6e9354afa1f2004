#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class AccountPreferences;

// Whether lists are shown as a grid. Written for the account but not read
// back at sign-in: it starts off in every process and keeps its last value
// across sign-outs.
class GridViewPreference {
public:
    explicit GridViewPreference(AccountPreferences &preferences);

    bool value() const { return _value; }

    // Writes, then takes the value even when the write failed.
    QCoro::Task<void> setGridViewPreference(QString address, bool value);
    // Back to lists, once the account's preferences were cleared.
    void forget() { _value = false; }

private:
    AccountPreferences &_preferences;
    bool _value = false;
};
