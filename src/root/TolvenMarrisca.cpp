#include "root/TolvenMarrisca.h"

#include "controls/SoftwareUpdateButton.h"
#include "controls/Toast.h"
#include "dialogs/messages/MessageDialogs.h"
#include "helpers/AppClipboard.h"
#include "icons/AppTheme.h"
#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/AppProvider.h"
#include "model/AppRestart.h"
#include "model/build/BuildSettings.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/LanguagePreference.h"
#include "navigation/AppContext.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"
#include "root/WindowCloseHandler.h"
#include "secret_actions/SecretActions.h"
#include "shell/DashboardLayout.h"
#include "shell/FileDropLayout.h"
#include "shell/RouterConfig.h"

#include <QApplication>
#include <QCloseEvent>

namespace {
const QString signedOutThemeId = QStringLiteral("default");
}

TolvenMarrisca::TolvenMarrisca(AppProvider &provider, ThemeManager::Applier wear, QWidget *parent)
    : QMainWindow(parent), _provider(provider), _wear(std::move(wear)) {
    setObjectName(QStringLiteral("root"));
    setWindowTitle(BuildSettings::appTitle());
    AppModel &model = _provider.model();
    _closeHandler = new WindowCloseHandler(model, WindowCloseHandler::defaultQuit, this);
    // A restart quits the way a close of the window does.
    AppRestart::instance().setQuit([handler = QPointer(_closeHandler)] {
        if (handler)
            handler->requestClose();
        else
            WindowCloseHandler::defaultQuit();
    });
    // Before the content: building it builds the main navigator.
    _routerConfig = new RouterConfig(model, this);
    // Every navigation takes the error banner away.
    _routerConfig->redirect().setBannerPresenter(&_banners);
    ToastPresenter::attach(&_toasts);
    // The update button of the signed-out pages opens the update dialog.
    SoftwareUpdateButton::setDialogOpener([](QWidget *) { openSoftwareUpdateDialog(); });
    // Files dropped on the signed-in pages become file secrets.
    FileDropLayout::setUploadHook(&uploadFiles);
    // Once for the window's life: the content built anew on a change of
    // language keeps the same navigator, dialogs and toasts.
    model.attachUi(&_routerConfig->navigator(), &_dialogOpeners, &_toasts);
    _scope = new AppModelScope(&model, this);
    _scope->setObjectName(QStringLiteral("root:scope"));
    LanguagePreference &language = model.globalPreferences().language();
    _localizations = new AppLocalizationsScope(
        language.languageCode(), [this](QWidget *parent) { return buildContent(parent); });
    _localizations->setObjectName(QStringLiteral("root:localizations"));
    _scope->setChild(_localizations);
    setCentralWidget(_scope);

    connect(&AppClipboard::instance(), &AppClipboard::copied, this, [](QWidget *context) {
        Toast::showSuccessMessage(AppContext::intlOf(context).copiedToClipboard(), context);
    });
    connect(&model.themeManager(), &Notifier::changed, this, &TolvenMarrisca::refreshTheme);
    connect(&model.authenticated(), &Notifier::changed, this, &TolvenMarrisca::refreshTheme);
    connect(&language, &Notifier::changed, this, &TolvenMarrisca::refreshLanguage);
    refreshTheme();
}

TolvenMarrisca::~TolvenMarrisca() {
    AppRestart::instance().setQuit({});
    _routerConfig->redirect().setBannerPresenter(nullptr);
    _provider.model().attachUi(nullptr, nullptr, nullptr);
    if (ToastPresenter::attached() == &_toasts)
        ToastPresenter::attach(nullptr);
}

void TolvenMarrisca::closeEvent(QCloseEvent *event) {
    // A changed edit is asked about as on every other road out of it: kept,
    // the window stays with every value; discarded, it closes as before.
    // Once the exit runs, a second close still quits at once.
    Router &router = _routerConfig->router();
    if (!_closeHandler->exitStarted() && (router.isAsking() || router.needsAsking())) {
        event->ignore();
        router.whenLeaving([self = QPointer(this)] {
            if (self)
                self->close();
        });
        return;
    }
    if (_closeHandler->requestClose())
        event->accept();
    else
        event->ignore();
}

bool TolvenMarrisca::focusNextPrevChild(bool next) {
    QWidget *before = QApplication::focusWidget();
    if (!QMainWindow::focusNextPrevChild(next))
        return false;
    DashboardLayout::tabbedIn(before, QApplication::focusWidget(), next);
    return true;
}

void TolvenMarrisca::wearTheme(const QString &themeId, bool systemPrefersDark) {
    AppTheme::apply(themeId, systemPrefersDark);
}

void TolvenMarrisca::refreshTheme() {
    AppModel &model = _provider.model();
    const ThemeManager &themes = model.themeManager();
    // The account's theme only while it is signed in.
    const QString themeId = model.isSignedIn() ? themes.themeId() : signedOutThemeId;
    const bool dark = themes.systemPrefersDark();
    if (!_wornThemeId.isEmpty() && themeId == _wornThemeId && dark == _wornDark)
        return;
    _wornThemeId = themeId;
    _wornDark = dark;
    if (_wear)
        _wear(themeId, dark);
}

void TolvenMarrisca::refreshLanguage() {
    _localizations->setChosenLanguage(
        _provider.model().globalPreferences().language().languageCode());
}

QWidget *TolvenMarrisca::buildContent(QWidget *parent) {
    return _routerConfig->buildNavigator(parent);
}
