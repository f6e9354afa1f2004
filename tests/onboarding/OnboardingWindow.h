#pragma once

// The application's window over a model of a fresh documents folder: the
// router and its navigator in a shown window, with the accounts given
// already made, and helpers to find, drive and read its controls.

#include "AppModelFixture.h"
#include "TestSupport.h"
#include "WidgetTestSupport.h"

#include "controls/Messenger.h"
#include "model/AppModelScope.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"
#include "shell/RouterConfig.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tvmtest {

inline const QString onboardingPassword = QStringLiteral("correct horse battery staple");

struct OnboardingWindow {
    AppModelFixture f;
    std::unique_ptr<RouterConfig> config;
    QWidget window;
    AppModelScope *scope = nullptr;

    explicit OnboardingWindow(const QStringList &names = {},
                              AppModelFixture::Store store = AppModelFixture::Store::core,
                              QString documents = {})
        : f(store, std::move(documents)) {
        finish(f.model->prepare());
        for (const QString &name : names) {
            finish(f.model->signUp(name, onboardingPassword, false));
            finish(f.model->signOut(false));
        }
        config = std::make_unique<RouterConfig>(*f.model);
        scope = new AppModelScope(f.model.get(), &window);
        scope->setChild(config->buildNavigator(scope));
        // The scope fills the window, so that the dialog layer has the
        // window's size and its dialogs are painted.
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scope);
        window.resize(1200, 800);
        window.show();
        QTRY_VERIFY(config->navigator().ready());
    }

    // Signed out while the window still stands: its dialogs and pages go
    // with the account.
    ~OnboardingWindow() {
        if (f.model->isSignedIn())
            finish(f.model->signOut(false));
    }

    void go(const QString &location) {
        config->router().go(location);
        QTRY_COMPARE(config->router().location(), location);
    }
    QString location() { return config->router().location(); }
    // The control with the key when it is there and shown.
    QWidget *shown(const QString &key) { return tvmtest::shown(&window, key); }
    template <typename T = QPushButton> T *button(const QString &key) {
        return qobject_cast<T *>(shown(key));
    }
    // The banner of the page under the context, the window's by default.
    QString bannerText(const QWidget *context = nullptr) {
        QWidget *banner = Messenger::of(context ? context : RootNavigator::main())->banner();
        return banner ? byKey<QLabel>(banner, "message:text")->text() : QString();
    }
    void back() {
        QWidget *back = shown("app-bar:back");
        QVERIFY(back);
        auto *button = back->findChild<QAbstractButton *>();
        QVERIFY(button);
        button->click();
    }
    void type(const QString &key, const QString &text) {
        QTRY_VERIFY(shown(key));
        auto *field = static_cast<QLineEdit *>(shown(key));
        field->clear();
        QTest::keyClicks(field, text);
    }
    // Signs an account up through the model and waits for the signed-in page.
    QString signUp(const QString &name) {
        const QString address =
            finish(f.model->signUp(name, onboardingPassword, false)).account.address;
        go(QStringLiteral("/all-secrets"));
        return address;
    }
};

} // namespace tvmtest
