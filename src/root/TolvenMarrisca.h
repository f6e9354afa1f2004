#pragma once

#include "controls/AppBannerPresenter.h"
#include "controls/AppToastPresenter.h"
#include "dialogs/AppDialogOpeners.h"
#include "model/ThemeManager.h"

#include <QMainWindow>
#include <QPointer>

class AppLocalizationsScope;
class AppModelScope;
class AppProvider;
class RouterConfig;
class WindowCloseHandler;

// The application's window. It holds the application model's scope and,
// inside it, the catalogue of the interface language; it wears the theme
// and speaks the language that the model's notifiers choose. Signed out it
// always wears the default theme. A change of language builds the content
// anew; the new content shows the router's current location again.
class TolvenMarrisca : public QMainWindow {
    Q_OBJECT
public:
    // wear puts a theme on the whole application (AppTheme::apply).
    explicit TolvenMarrisca(AppProvider &provider, ThemeManager::Applier wear = wearTheme,
                            QWidget *parent = nullptr);
    ~TolvenMarrisca() override;

    AppLocalizationsScope &localizationsScope() const { return *_localizations; }
    // The theme id worn now.
    const QString &wornThemeId() const { return _wornThemeId; }
    RouterConfig &routerConfig() const { return *_routerConfig; }

    static void wearTheme(const QString &themeId, bool systemPrefersDark);

    WindowCloseHandler &closeHandler() const { return *_closeHandler; }

protected:
    void closeEvent(QCloseEvent *event) override;
    // Tab into a page from outside it (the drawer, a banner, a toast) lands
    // on the page's first stop, Shift+Tab on its last, whatever order its
    // controls were built in.
    bool focusNextPrevChild(bool next) override;

private:
    void refreshTheme();
    void refreshLanguage();
    QWidget *buildContent(QWidget *parent);

    AppProvider &_provider;
    ThemeManager::Applier _wear;
    RouterConfig *_routerConfig = nullptr;
    WindowCloseHandler *_closeHandler = nullptr;
    AppBannerPresenter _banners;
    AppToastPresenter _toasts;
    AppDialogOpeners _dialogOpeners;
    AppModelScope *_scope = nullptr;
    AppLocalizationsScope *_localizations = nullptr;
    QString _wornThemeId;
    bool _wornDark = false;
};
