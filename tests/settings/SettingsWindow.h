#pragma once

// The main window signed up to a new account of the real core library, with
// what the settings-page tests read from it: shown controls, the toast and the
// banner.

#include "AppModelFixture.h"
#include "SignedInWindow.h"
#include "TestSupport.h"
#include "WidgetTestSupport.h"

#include "controls/Messenger.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/build/PackageData.h"
#include "navigation/AppContext.h"
#include "navigation/RootNavigator.h"
#include "root/TolvenMarrisca.h"

#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include <memory>

namespace tvmtest {

class SettingsWindow {
public:
    // Signs up `name` with a test-strength key; the addresses of the schemes
    // given go to the slot "open(QUrl)" of `urls` instead of the desktop.
    SettingsWindow(const QString &name, const QStringList &schemes, QObject *urls)
        : _schemes(schemes) {
        qputenv("TVM_KDF_PROFILE", "test");
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(initialiseBridge());
        PackageData::instance().initialize(testPackage());
        _app = std::make_unique<SignedInWindow>(name, QStringLiteral("correct horse battery staple"));
        model = _app->model;
        window = _app->window.get();
        for (const QString &scheme : _schemes)
            QDesktopServices::setUrlHandler(scheme, urls, "open");
    }
    ~SettingsWindow() {
        for (const QString &scheme : _schemes)
            QDesktopServices::unsetUrlHandler(scheme);
        if (model && model->user())
            finish(model->signOut(false));
    }

    TolvenMarrisca *window = nullptr;
    AppModel *model = nullptr;

    // The folder the core library keeps its data under.
    QString dataFolder() const { return _app->fixture->folder.path(); }

    void goTo(const QString &location) {
        AppContext::go(location);
        QTRY_COMPARE(AppContext::location(), location);
        QCoreApplication::processEvents();
    }
    QWidget *find(const QString &key) const { return shown(window, key); }
    QString toastText(const char *kind = "toast:success") const {
        QWidget *toast = window->findChild<QWidget *>(QString::fromLatin1(kind));
        return toast ? byKey<QLabel>(toast, QStringLiteral("message:text"))->text() : QString();
    }
    static QString bannerText() {
        QWidget *banner = Messenger::of(RootNavigator::main())->banner();
        return banner ? byKey<QLabel>(banner, QStringLiteral("message:text"))->text() : QString();
    }
    // Clears the toast and the banner.
    static void clear() {
        if (Messenger *messenger = Messenger::of(RootNavigator::main())) {
            messenger->removeToast();
            messenger->removeBanner();
        }
    }

private:
    QStringList _schemes;
    std::unique_ptr<AppLocalizationsScope> _catalogue;
    std::unique_ptr<SignedInWindow> _app;
};

} // namespace tvmtest
