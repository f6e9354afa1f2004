#pragma once

// The settings pages' tests: the whole application over the real core,
// signed up to a new account, with the catalogue in English.

#include "AppModelFixture.h"
#include "SignedInWindow.h"
#include "WidgetTestSupport.h"

#include "controls/Messenger.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/build/PackageData.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/RootNavigator.h"
#include "root/TolvenMarrisca.h"

#include "TestSupport.h"

#include <QLabel>
#include <QTest>

#include <memory>

namespace tvmtest {

struct SettingsWindow {
    static inline const QString password = QStringLiteral("correct horse battery staple");

    std::unique_ptr<AppLocalizationsScope> catalogue;
    std::unique_ptr<SignedInWindow> app;
    TolvenMarrisca *window = nullptr;
    AppModel *model = nullptr;

    // wear: how the window puts a theme in place (see AppWindow).
    explicit SettingsWindow(ThemeManager::Applier wear = [](const QString &, bool) {}) {
        qputenv("TVM_KDF_PROFILE", "test");
        catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(initialiseBridge());
        PackageData::instance().initialize(testPackage());
        app = std::make_unique<SignedInWindow>(QStringLiteral("Alice"), password, std::move(wear));
        model = app->model;
        window = app->window.get();
    }
    ~SettingsWindow() {
        if (model && model->user())
            finish(model->signOut(false));
    }
    SettingsWindow(const SettingsWindow &) = delete;
    SettingsWindow &operator=(const SettingsWindow &) = delete;

    User &user() const { return *model->user(); }
    QWidget *find(const QString &key) const { return shown(window, key); }

    // The page made afresh: by way of the settings home, until `key` shows.
    void openPage(const QString &location, const QString &key) const {
        AppContext::go(QStringLiteral("/settings"));
        QTRY_COMPARE(AppContext::location(), QStringLiteral("/settings"));
        AppContext::go(location);
        QTRY_VERIFY(find(key));
    }

    // The text of the error banner, or of a toast ("toast:success",
    // "toast:error"); empty when none shows.
    static QString bannerText() {
        QWidget *banner = Messenger::of(RootNavigator::main())->banner();
        return banner ? byKey<QLabel>(banner, QStringLiteral("message:text"))->text() : QString();
    }
    QString toastText(const QString &kind) const {
        QWidget *toast = window->findChild<QWidget *>(kind);
        return toast ? byKey<QLabel>(toast, QStringLiteral("message:text"))->text() : QString();
    }
    static void clearMessages() {
        if (Messenger *messenger = Messenger::of(RootNavigator::main())) {
            messenger->removeToast();
            messenger->removeBanner();
        }
    }
};

} // namespace tvmtest
