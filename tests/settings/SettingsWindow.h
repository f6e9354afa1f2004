#pragma once

// The settings pages' tests: the whole application over the real core,
// signed up to a new account with a test-strength key, the catalogue in
// English, with what the tests read from it: shown controls, the toast and
// the banner.

#include "AppModelFixture.h"
#include "SignedInWindow.h"
#include "TestSupport.h"
#include "WidgetTestSupport.h"

#include "controls/Messenger.h"
#include "ffi/CoreLib.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/ThemeManager.h"
#include "model/build/PackageData.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/RootNavigator.h"
#include "root/TolvenMarrisca.h"

#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include <memory>

namespace tvmtest {

struct SettingsWindow {
    static inline const QString password = QStringLiteral("correct horse battery staple");

    std::unique_ptr<AppLocalizationsScope> catalogue;
    std::unique_ptr<SignedInWindow> app;
    TolvenMarrisca *window = nullptr;
    AppModel *model = nullptr;

    // wear: how the window puts a theme in place (see AppWindow).
    explicit SettingsWindow(ThemeManager::Applier wear = wearNothing)
        : SettingsWindow(QStringLiteral("Alice"), {}, nullptr, std::move(wear)) {}

    // Signs up `name`; the addresses of the schemes given go to the slot
    // "open(QUrl)" of `urls` instead of the desktop.
    SettingsWindow(const QString &name, const QStringList &schemes, QObject *urls,
                   ThemeManager::Applier wear = wearNothing)
        : _schemes(schemes) {
        qputenv("TVM_KDF_PROFILE", "test");
        catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        // A test may have loaded the core library for checks made before
        // the window.
        if (!CoreLib::isInitialised())
            finish(initialiseBridge());
        if (!PackageData::instance().isInitialized())
            PackageData::instance().initialize(testPackage());
        app = std::make_unique<SignedInWindow>(name, password, std::move(wear));
        model = app->model;
        window = app->window.get();
        for (const QString &scheme : _schemes)
            QDesktopServices::setUrlHandler(scheme, urls, "open");
    }
    ~SettingsWindow() {
        for (const QString &scheme : _schemes)
            QDesktopServices::unsetUrlHandler(scheme);
        if (model && model->user())
            finish(model->signOut(false));
    }
    SettingsWindow(const SettingsWindow &) = delete;
    SettingsWindow &operator=(const SettingsWindow &) = delete;

    User &user() const { return *model->user(); }
    QWidget *find(const QString &key) const { return shown(window, key); }
    // The folder the core library keeps its data under.
    QString dataFolder() const { return app->fixture->folder.path(); }

    void goTo(const QString &location) const {
        AppContext::go(location);
        QTRY_COMPARE(AppContext::location(), location);
        QCoreApplication::processEvents();
    }
    // The page made afresh: by way of the settings home, until `key` shows.
    void openPage(const QString &location, const QString &key) const {
        goTo(QStringLiteral("/settings"));
        AppContext::go(location);
        QTRY_VERIFY(find(key));
    }

    // The text of a toast ("toast:success", "toast:error") or of the error
    // banner; empty when none shows.
    QString toastText(const QString &kind = QStringLiteral("toast:success")) const {
        QWidget *toast = window->findChild<QWidget *>(kind);
        return toast ? byKey<QLabel>(toast, QStringLiteral("message:text"))->text() : QString();
    }
    QString toastText(const char *kind) const { return toastText(QString::fromLatin1(kind)); }
    static QString bannerText() {
        QWidget *banner = Messenger::of(RootNavigator::main())->banner();
        return banner ? byKey<QLabel>(banner, QStringLiteral("message:text"))->text() : QString();
    }
    // Clears the toast and the banner.
    static void clearMessages() {
        if (Messenger *messenger = Messenger::of(RootNavigator::main())) {
            messenger->removeToast();
            messenger->removeBanner();
        }
    }

private:
    static void wearNothing(const QString &, bool) {}
    QStringList _schemes;
};

} // namespace tvmtest
