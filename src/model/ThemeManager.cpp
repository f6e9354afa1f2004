#include "model/ThemeManager.h"

#include "colors/Themes.h"
#include "model/preferences/AccountPreferences.h"
#include "model/preferences/PreferenceKeys.h"
#include "platform/DesktopColorScheme.h"

ThemeManager::ThemeManager(AccountPreferences &preferences, DesktopColorScheme &desktop,
                           Applier apply, QObject *parent)
    : Notifier(parent), _preferences(preferences), _desktop(desktop), _apply(std::move(apply)) {
    connect(&_desktop, &DesktopColorScheme::changed, this, &ThemeManager::onDesktopChanged);
}

const Theme &ThemeManager::themeData() const {
    if (_themeId == QLatin1String("light"))
        return Themes::lightTheme();
    if (_themeId == QLatin1String("dark"))
        return Themes::darkTheme();
    return Themes::defaultTheme();
}

std::optional<ThemeMode> ThemeManager::themeMode() const {
    if (_themeId == QLatin1String("system"))
        return ThemeMode::system;
    if (_themeId == QLatin1String("light"))
        return ThemeMode::light;
    if (_themeId == QLatin1String("dark"))
        return ThemeMode::dark;
    return std::nullopt;
}

bool ThemeManager::systemPrefersDark() const {
    return _desktop.prefersDark();
}

void ThemeManager::setThemePreference(const QString &themeId) {
    _themeId = themeId;
}

QCoro::Task<QString> ThemeManager::getThemePreference(QString address) {
    const std::optional<QString> stored =
        co_await _preferences.getString(address, PreferenceKeys::themeId());
    co_return stored.value_or(QStringLiteral("system"));
}

QCoro::Task<void> ThemeManager::loadThemePreference(QString address) {
    const QString themeId = co_await getThemePreference(address);
    setThemePreference(themeId);
    changedTheme();
}

QCoro::Task<void> ThemeManager::setThemeId(QString address, QString themeId) {
    co_await _preferences.setString(address, PreferenceKeys::themeId(), themeId);
    setThemePreference(themeId);
    changedTheme();
}

QCoro::Task<void> ThemeManager::chooseThemeId(QString address, QString themeId) {
    QCoro::Task<void> storing = _preferences.putString(address, PreferenceKeys::themeId(), themeId);
    co_await std::move(storing);
    setThemePreference(themeId);
    changedTheme();
}

QCoro::Task<void> ThemeManager::restoreDefaultTheme() {
    setThemePreference(QStringLiteral("default"));
    changedTheme();
    co_return;
}

void ThemeManager::apply() {
    if (_apply)
        _apply(_themeId, systemPrefersDark());
}

void ThemeManager::onDesktopChanged() {
    // Only the theme that follows the desktop changes with it.
    if (themeMode() == ThemeMode::system)
        changedTheme();
}

void ThemeManager::changedTheme() {
    apply();
    notifyListeners();
}
