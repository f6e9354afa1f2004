// The error banner, the toasts, alerts and error views over a real main
// navigator.

#include "tst_controls.h"

#include "AppModelFixture.h"
#include "TestSupport.h"

#include "controls/AppBanner.h"
#include "controls/AppBannerPresenter.h"
#include "controls/AsyncSnapshotError.h"
#include "controls/MessageBar.h"
#include "controls/MessageCase.h"
#include "controls/Messenger.h"
#include "controls/Toast.h"
#include "ffi/CoreLibError.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModelScope.h"
#include "router/OverlayLayer.h"
#include "router/RootNavigator.h"
#include "router/RouterConfig.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using tvmtest::AppModelFixture;

namespace {

// A main navigator over an in-memory model. Members are built in the order declared, and each one
// uses those above it: the config needs the model, the navigator needs the scope. They are
// destroyed in reverse, so the widgets go before the config and the model they use. Keep that
// order when adding members.
struct Window {
    AppModelFixture fixture{AppModelFixture::Store::memory};
    RouterConfig config{*fixture.model};
    AppModelScope scope{fixture.model.get()};
    RootNavigator *navigator = config.buildNavigator(&scope);

    Window() {
        scope.setChild(navigator);
        scope.resize(1000, 700);
        scope.show();
    }
    // The messenger of the main navigator's own layer, which is where AppBanner and Toast calls
    // without a widget arrive in these tests.
    Messenger &messenger() { return *Messenger::forLayer(navigator->messengerLayer()); }
    // Banners and toasts use the same key for their label, so this serves both.
    QString shownText(QWidget *bar) {
        return tvmtest::byKey<QLabel>(bar, QStringLiteral("message:text"))->text();
    }
};

} // namespace

// Constructor and destructor are defaulted here, where AppLocalizationsScope is included, so a
// header that merely declares that type can still hold it in a smart pointer.
ControlsTest::ControlsTest() = default;
ControlsTest::~ControlsTest() = default;

void ControlsTest::initTestCase() {
    _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
}

// Shows a plain text and then an exception; both overloads end in the same single banner, with the
// exception's text given a capital first letter.
void ControlsTest::aNewBannerReplacesTheShownOne() {
    Window w;
    AppBanner::remove(); // none shown: nothing happens
    AppBanner::showErrorMessage(QStringLiteral("first failure"));
    AppBanner::showErrorMessage(std::make_exception_ptr(CoreLibError("second failure")));
    QWidget *banner = w.messenger().banner();
    QVERIFY(banner);
    QCOMPARE(w.shownText(banner), QStringLiteral("Second failure"));
    // banner() names the new banner at once, but the replaced widget may stay a child of the
    // navigator until the event loop runs, so the count of 1 is waited for.
    QTRY_COMPARE(w.navigator->findChildren<QWidget *>(QStringLiteral("banner")).size(), 1);
    // The label is upper-cased by the rules of the catalogue's language, English, which gives
    // "DISMISS" whatever the machine's locale.
    QCOMPARE(tvmtest::byKey<QPushButton>(banner, "banner:dismiss")->text(),
             QLocale(QStringLiteral("en")).toUpper(QStringLiteral("Dismiss")));
    AppBanner::remove();
    QVERIFY(!w.messenger().banner());
    // A layer with no message left hides itself.
    QVERIFY(w.navigator->messengerLayer()->isHidden());
}

void ControlsTest::dismissHidesOnlyItsMessengersBanner() {
    Window w;
    // A second messenger, as a dialog has its own.
    QWidget dialog;
    auto *layer = new OverlayLayer(false, OverlayLayer::Placement::own, &dialog);
    Messenger *dialogMessenger = Messenger::forLayer(layer);
    // Passed as the context widget: the messenger is looked up from where this widget sits, so the
    // message lands in the dialog. The call without a context goes to the main navigator.
    auto *inside = new QWidget(&dialog);
    AppBanner::showErrorMessage(QStringLiteral("page failure"));
    AppBanner::showErrorMessage(QStringLiteral("dialog failure"), inside);
    QWidget *dialogBanner = dialogMessenger->banner();
    QVERIFY(dialogBanner);
    QCOMPARE(w.shownText(dialogBanner), QStringLiteral("Dialog failure"));
    // The click takes effect before click() returns, so both messengers can be compared directly:
    // the dialog's is empty, the page's still has its banner.
    tvmtest::byKey<QPushButton>(dialogBanner, "banner:dismiss")->click();
    QVERIFY(!dialogMessenger->banner());
    QVERIFY(w.messenger().banner());
    QCOMPARE(w.shownText(w.messenger().banner()), QStringLiteral("Page failure"));
}

void ControlsTest::navigationTakesTheBannerAway() {
    Window w;
    AppBannerPresenter banners;
    w.config.redirect().setBannerPresenter(&banners);
    // The redirect takes the banner away whenever it runs. A navigation still queued from the
    // start is finished here, or it could remove the banner shown next and spoil the test.
    w.config.router().flush();
    banners.showErrorMessage(QStringLiteral("failure"));
    QVERIFY(w.messenger().banner());
    w.config.router().go(QStringLiteral("/accounts"));
    // go() only queues the request; flush() carries it out now, redirect included.
    w.config.router().flush();
    QVERIFY(!w.messenger().banner());
    // The redirect holds a plain pointer to the presenter, and banners is destroyed before w, so
    // the pointer is cleared first.
    w.config.redirect().setBannerPresenter(nullptr);
}

// The object name tells the kind of toast. Three are shown in a row without waiting for one to run
// out, and each takes the place of the one before.
void ControlsTest::toastsReplaceEachOther() {
    Window w;
    Toast::showSuccessMessage(QStringLiteral("saved"));
    QCOMPARE(w.messenger().toast()->objectName(), QStringLiteral("toast:success"));
    Toast::showErrorMessage(QStringLiteral("not saved"));
    QCOMPARE(w.messenger().toast()->objectName(), QStringLiteral("toast:error"));
    QCOMPARE(w.shownText(w.messenger().toast()), QStringLiteral("Not saved"));
    bool pressed = false;
    Toast::showSuccessMessage(
        QStringLiteral("copied"), nullptr,
        AppSnackBarAction{QStringLiteral("OPEN"), [&pressed] { pressed = true; }});
    QWidget *toast = w.messenger().toast();
    QCOMPARE(toast->objectName(), QStringLiteral("toast:success"));
    QCOMPARE(w.shownText(toast), QStringLiteral("copied"));
    // Replaced toasts may linger as widgets until the event loop deletes them; in the end one bar
    // is left.
    QTRY_COMPARE(w.navigator->findChildren<MessageBar *>().size(), 1);
    tvmtest::byKey<QPushButton>(toast, "toast:action")->click();
    QVERIFY(pressed);
}

void ControlsTest::sentenceCase_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cased");
    QTest::newRow("lower first") << "failed to open"
                                 << "Failed to open";
    // The first letter takes two bytes in UTF-8, so this row fails if the text is handled byte by
    // byte.
    QTest::newRow("accented") << "éa"
                              << "Éa";
    // Later words keep their small letters.
    QTest::newRow("only the first unit") << "a b c"
                                         << "A b c";
    QTest::newRow("empty") << ""
                           << "";
    // A digit has no capital form, and the search does not move on to the first letter, so the
    // text stays as it is.
    QTest::newRow("digit first") << "404 not found"
                                 << "404 not found";
    // The first character is "<", so nothing changes case; the row serves the plain text check on
    // the banner's label.
    QTest::newRow("markup shows literally") << "<b>bold</b>"
                                            << "<b>bold</b>";
}
void ControlsTest::sentenceCase() {
    QFETCH(QString, text);
    QFETCH(QString, cased);
    // The helper is checked alone first, so a failure further down points to the widget that uses
    // it.
    QCOMPARE(MessageCase::sentenceCase(text), cased);

    Window w;
    AppBanner::showErrorMessage(text);
    auto *bannerText = tvmtest::byKey<QLabel>(w.messenger().banner(), "message:text");
    QCOMPARE(bannerText->text(), cased);
    // With Qt's automatic format a text such as "<b>bold</b>" would be drawn as bold type and lose
    // its tags.
    QCOMPARE(bannerText->textFormat(), Qt::PlainText);
    Toast::showErrorMessage(text);
    QCOMPARE(w.shownText(w.messenger().toast()), cased);
    // The success toast and the inline error view keep the text as it is.
    Toast::showSuccessMessage(text);
    QCOMPARE(w.shownText(w.messenger().toast()), text);
    ErrorMessage view(text);
    QCOMPARE(tvmtest::byKey<QLabel>(&view, "error-message:text")->text(), text);
}

void ControlsTest::upperCaseLabels_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("upper");
    QTest::newRow("dismiss") << "en"
                             << "Dismiss"
                             << "DISMISS";
    QTest::newRow("open") << "en"
                          << "Open"
                          << "OPEN";
    // The sharp s becomes two letters, so six letters turn into seven. Code that replaces
    // character by character cannot pass this row.
    QTest::newRow("German sharp s") << "de"
                                    << "Straße"
                                    << "STRASSE";
}
void ControlsTest::upperCaseLabels() {
    QFETCH(QString, language);
    QFETCH(QString, label);
    QFETCH(QString, upper);
    // The language is given by its code, so the result does not hang on the default locale.
    QCOMPARE(MessageCase::upperLabel(label, language), upper);
}

void ControlsTest::errorViews() {
    // A null exception pointer stands for an error without details and yields a fixed text.
    AsyncSnapshotError none(nullptr, QStringLiteral("Logs"));
    QCOMPARE(tvmtest::byKey<QLabel>(&none, "error-message:heading")->text(),
             QStringLiteral("Logs"));
    QCOMPARE(tvmtest::byKey<QLabel>(&none, "error-message:text")->text(),
             QStringLiteral("unknown async error (snapshot)"));
    // The library's message appears uncased here, unlike in the banner.
    AsyncSnapshotError failed(std::make_exception_ptr(CoreLibError("no such folder")));
    QCOMPARE(tvmtest::byKey<QLabel>(&failed, "error-message:text")->text(),
             QStringLiteral("no such folder"));
    // Without a heading no heading label is built at all, not even an empty one.
    QVERIFY(!failed.findChild<QLabel *>("error-message:heading"));
    // The braces matter: with QString() this line would declare a function instead of a variable.
    ErrorMessage empty(QString{});
    QCOMPARE(tvmtest::byKey<QLabel>(&empty, "error-message:text")->text(), QString());
    QCOMPARE(empty.kind(), AlertKind::error);
}
