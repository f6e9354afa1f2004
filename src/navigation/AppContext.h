#pragma once

#include <QString>

#include <any>

class AppLocalizations;
class AppModel;
class QWidget;
class Router;
class User;

// Navigation, texts and the application model for code outside the screens
// (the model's handlers, dialogs, formatters), through the main navigator.
// It works while a root navigator exists; before that every member but
// canPop throws std::logic_error.
class AppContext {
public:
    // The router navigates to the location (on the next turn).
    static void go(const QString &location);
    // The main navigator closes its top dialog, handing back the result;
    // false when there was none.
    static bool pop(const std::any &result = {});
    static bool canPop();
    static Router &router();
    // The main navigator itself.
    static QWidget *currentContext();
    static QString location();
    static void refresh();
    static const AppLocalizations &intl();
    // The interface language's code ("he", never the old "iw").
    static QString languageCode();
    static bool isRtl();
    // The signed-in user, or null while signed out.
    static User *user();
    static AppModel &model();

    // The catalogue above the widget, or the application's when the widget
    // stands outside every catalogue scope (a page not placed yet).
    static const AppLocalizations &intlOf(const QWidget *widget);

    // Whether a language is written right to left.
    static bool isRtlLanguage(const QString &languageCode);
};
