#include "model/preferences/ShortcutPreferences.h"

#include "model/preferences/AccountPreferences.h"
#include "model/preferences/PreferenceKeys.h"

ShortcutPreferences::ShortcutPreferences(AccountPreferences &preferences, QObject *parent)
    : Notifier(parent), _preferences(preferences) {}

QList<SecretType> ShortcutPreferences::getShortcutKinds() {
    return {SecretType::account, SecretType::note, SecretType::password,
            SecretType::card,    SecretType::bank, SecretType::identity,
            SecretType::list,    SecretType::file, SecretType::pem};
}

QList<SecretType> ShortcutPreferences::getActiveKinds() const {
    QList<SecretType> active;
    for (SecretType kind : getShortcutKinds()) {
        if (!_hidden.contains(textOf(kind)))
            active.append(kind);
    }
    return active;
}

QCoro::Task<void> ShortcutPreferences::loadPreferences(QString address) {
    const std::optional<QStringList> stored =
        co_await _preferences.getStringList(address, PreferenceKeys::shortcutTypeItems());
    _hidden = stored.value_or(QStringList());
}

QCoro::Task<void> ShortcutPreferences::setTypeEnabled(QString address, QString typeText,
                                                      bool enabled) {
    const std::optional<QStringList> stored =
        co_await _preferences.getStringList(address, PreferenceKeys::shortcutTypeItems());
    QStringList list = stored.value_or(QStringList());
    if (!enabled && !list.contains(typeText))
        list.append(typeText);
    else if (enabled)
        list.removeOne(typeText);
    co_await _preferences.setStringList(address, PreferenceKeys::shortcutTypeItems(), list);
    _hidden = list;
    notifyListeners();
}

QCoro::Task<void> ShortcutPreferences::resetPreferences(QString address) {
    co_await _preferences.remove(address, PreferenceKeys::shortcutTypeItems());
    _hidden.clear();
    notifyListeners();
}
