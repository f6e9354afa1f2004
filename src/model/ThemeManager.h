#pragma once

#include "model/Notifier.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class AccountPreferences;
class DesktopColorScheme;
struct Theme;

// How the application chooses between its light and dark themes.
enum class ThemeMode { system, light, dark };

// The theme the application wears. Signed out it is always the default
// theme ("default"); signed in, the account's "theme.id" chooses: "system"
// follows the desktop's light or dark preference, "light" and "dark" are
// fixed, and any other id gives the default theme.
class ThemeManager : public Notifier {
    Q_OBJECT
public:
    // Puts a theme in place for the whole application (the root wires this
    // to AppTheme::apply); tests record it instead.
    using Applier = std::function<void(const QString &themeId, bool systemPrefersDark)>;

    ThemeManager(AccountPreferences &preferences, DesktopColorScheme &desktop, Applier apply,
                 QObject *parent = nullptr);

    const QString &themeId() const { return _themeId; }
    // The theme of the id: light or dark for those ids, else the default
    // theme ("system" included, whose colours the mode decides).
    const Theme &themeData() const;
    // None for "default" and unknown ids.
    std::optional<ThemeMode> themeMode() const;
    bool systemPrefersDark() const;
    // The desktop's light or dark preference that the "system" theme follows.
    DesktopColorScheme &desktop() const { return _desktop; }

    // Sets the id without notifying or wearing it.
    void setThemePreference(const QString &themeId);
    // The account's id; "system" when never set.
    QCoro::Task<QString> getThemePreference(QString address);
    // Takes the account's id, wears it and notifies.
    QCoro::Task<void> loadThemePreference(QString address);
    // Stores the id, then wears it and notifies even when storing failed.
    QCoro::Task<void> setThemeId(QString address, QString themeId);
    // The person's choice: stores the id and only then wears it and
    // notifies; a failure to store propagates and changes nothing.
    QCoro::Task<void> chooseThemeId(QString address, QString themeId);
    // Back to the signed-out theme; wears it and notifies.
    QCoro::Task<void> restoreDefaultTheme();

    // Wears the current theme.
    void apply();

private:
    void onDesktopChanged();
    void changedTheme();

    AccountPreferences &_preferences;
    DesktopColorScheme &_desktop;
    Applier _apply;
    QString _themeId = QStringLiteral("default");
};
