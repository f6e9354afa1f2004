#pragma once

#include "model/preferences/GridViewPreference.h"
#include "model/preferences/SecurityPreferences.h"
#include "model/preferences/ShortcutPreferences.h"

#include <QCoro/QCoroTask>
#include <QString>

class AccountPreferences;
class AutoLock;
class ThemeManager;

// The signed-in account's preferences in memory. One instance serves every
// account of the process; each sign-in loads it afresh, and nothing is
// cleared at sign-out.
class UserPreferences {
public:
    UserPreferences(AccountPreferences &preferences, AutoLock &autoLock);

    static UserPreferences &instance();

    SecurityPreferences &security() { return _security; }
    ShortcutPreferences &shortcuts() { return _shortcuts; }
    GridViewPreference &gridView() { return _gridView; }

    // Loads the lock's timeout and every preference held here, in turn;
    // notifies nobody. A failed read fails the whole load.
    QCoro::Task<void> loadPreferences(QString address);
    // Clears the account's preferences and brings back the defaults: every
    // shortcut kind shown, the theme following the system, a 30-minute lock
    // (counting at once while signed in, also after "Never"), the breach
    // check on with the build's service, no verification before every
    // secret, the clipboard cleared after 90 seconds, no authenticator
    // folder (its listeners told) and lists, not a grid.
    QCoro::Task<void> resetToDefaults(QString address, ThemeManager &themes);
    // Clears the account's preferences; nothing in memory changes.
    QCoro::Task<bool> clearAll(QString address);

private:
    AccountPreferences &_preferences;
    AutoLock &_autoLock;
    SecurityPreferences _security;
    ShortcutPreferences _shortcuts;
    GridViewPreference _gridView;
};
