// The router with its first-screen redirect, the main navigator with its
// page stacks, and navigation from the drawer, against the real core
// library where an account is needed.

#include "AppModelFixture.h"
#include "tst_router_controls.h"

#include "model/AppProvider.h"
#include "controls/Alert.h"
#include "ffi/CoreLib.h"
#include "helpers/AppClipboard.h"
#include "icons/ElidedLabel.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModelScope.h"
#include "model/user/User.h"
#include "root/TolvenMarrisca.h"
#include "navigation/AppContext.h"
#include "navigation/FolderRoute.h"
#include "navigation/KeyedSlot.h"
#include "navigation/LoginRoute.h"
#include "navigation/OverlayLayer.h"
#include "navigation/PageStack.h"
#include "navigation/RootNavigator.h"
#include "navigation/RootRedirect.h"
#include "shell/RouterConfig.h"
#include "navigation/RouterView.h"
#include "navigation/ScreenFactories.h"
#include "navigation/ShellView.h"

#include "TestSupport.h"
#include "fakes/FakeBannerPresenter.h"

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "TestEntries.h"

namespace tst_router {

using tvmtest::AppModelFixture;
using tvmtest::finish;
using tvmtest::initialiseBridge;

namespace {

const QString password = QStringLiteral("correct horse battery staple");

// Builds a stored redirect for one account. The address also serves as the account's name, and the
// location is put both in the routing and in the route's uri.
AccountRedirect redirectTo(const QString &address, const QString &location) {
    RouteMatch route;
    route.uri = QUrl(location);
    return AccountRedirect{AppLinkRouting{location, address, std::nullopt, route},
                           AccountInfo{address, address}};
}

// What the main navigator shows on top: the innermost navigator's top page.
QWidget *shownPage(RootNavigator *navigator) {
    // Walks inwards from the outer navigator: while the top page is a shell with an active
    // navigator, it steps into that one. It ends at the first page that is not such a shell, or at
    // null if a stack on the way is empty.
    QWidget *page = navigator->view()->navigator()->top();
    while (page) {
        auto *shell = qobject_cast<ShellView *>(page);
        if (!shell || !shell->activeNavigator())
            return page;
        page = shell->activeNavigator()->top();
    }
    return page;
}

} // namespace

// Goes from plain objects (redirect, router, stack) to whole windows with a signed-in account.
// Each test builds its own model and router; only the catalogue, the package data and the started
// bridge are shared, and initTestCase() sets these up before the first test.
class RouterTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AppLocalizationsScope> _catalogue;

private slots:
    void initTestCase() {
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        // The account shell's drawer reads the application's version.
        PackageData::instance().initialize(tvmtest::testPackage());
        finish(initialiseBridge());
    }

    // ----- the first-screen redirect -----

    void firstScreen_data() {
        // Accounts are numbered from 0xa0, so a row with 2 knows 0xa0 and 0xa1, and a signed-in
        // row is signed in as 0xa0. The last two columns tell whether a stored redirect is still
        // in the deep link afterwards, that is, whether it was kept for a later visit or used up.
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("accounts");
        QTest::addColumn<QString>("selectRedirect"); // target, or empty for none
        QTest::addColumn<QString>("signinRedirect"); // "same", "other" or empty
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("yields"); // empty: no redirect
        QTest::addColumn<bool>("selectLeft");
        QTest::addColumn<bool>("signinLeft");

        QTest::newRow("no account") << false << 0 << ""
                                    << ""
                                    << "/"
                                    << "/launch" << false << false;
        QTest::newRow("two accounts") << false << 2 << ""
                                      << ""
                                      << "/"
                                      << "/accounts" << false << false;
        // With a single account there is nothing to choose, so its login page comes at once
        // instead of the list.
        QTest::newRow("one account") << false << 1 << ""
                                     << ""
                                     << "/"
                                     << "/accounts/0xa0" << false << false;
        QTest::newRow("one account, signed out") << false << 1 << ""
                                                 << ""
                                                 << "/?signout=1"
                                                 << "/accounts/0xa0?signout=1" << false << false;
        // The key's presence counts, not its value: an empty value is passed on as 1.
        QTest::newRow("signout with an empty value")
            << false << 1 << ""
            << ""
            << "/?signout="
            << "/accounts/0xa0?signout=1" << false << false;
        // The stored target replaces the login page of the only account, 0xa0, and the signout
        // flag is not carried over to it. The redirect is used up by this.
        QTest::newRow("select-account redirect wins over signout")
            << false << 1 << "/accounts/0xa1"
            << ""
            << "/?signout=1"
            << "/accounts/0xa1" << false << false;
        // Nobody is signed in, so the redirect cannot be followed yet and stays for the visit
        // after the sign-in.
        QTest::newRow("sign-in redirect survives a signed-out visit") << false << 0 << ""
                                                                      << "same"
                                                                      << "/"
                                                                      << "/launch" << false << true;
        QTest::newRow("signed in") << true << 1 << ""
                                   << ""
                                   << "/"
                                   << "/all-secrets" << false << false;
        QTest::newRow("sign-in redirect of this account") << true << 1 << ""
                                                          << "same"
                                                          << "/"
                                                          << "/favorites" << false << false;
        // The redirect belongs to 0xa1 while 0xa0 is signed in. It is not followed, yet it is
        // cleared, so it cannot turn up at a later sign-in.
        QTest::newRow("sign-in redirect of another account is dropped")
            << true << 2 << ""
            << "other"
            << "/"
            << "/all-secrets" << false << false;
        // A signed-in visit does not look at the list of accounts, so this redirect waits for the
        // next signed-out one.
        QTest::newRow("select-account redirect survives a signed-in visit")
            << true << 2 << "/accounts/0xa1"
            << ""
            << "/"
            << "/all-secrets" << true << false;
        // Only "/" is redirected. Elsewhere both stored redirects stay untouched, even with a
        // query on the location.
        QTest::newRow("not the root") << false << 0 << "/accounts/0xa1"
                                      << "same"
                                      << "/settings?x=1"
                                      << "" << true << true;
    }
    void firstScreen() {
        QFETCH(bool, signedIn);
        QFETCH(int, accounts);
        QFETCH(QString, selectRedirect);
        QFETCH(QString, signinRedirect);
        QFETCH(QString, location);
        QFETCH(QString, yields);
        QFETCH(bool, selectLeft);
        QFETCH(bool, signinLeft);

        AccountNotifier known;
        QList<AccountInfo> list;
        for (int i = 0; i < accounts; ++i)
            list.append({QStringLiteral("0xa%1").arg(i), QStringLiteral("Account %1").arg(i)});
        known.setList(list);
        DeepLink deepLink;
        if (!selectRedirect.isEmpty())
            deepLink.setSelectAccountRedirect(redirectTo("0xa1", selectRedirect));
        if (!signinRedirect.isEmpty()) {
            const QString address = signinRedirect == QStringLiteral("same") ? "0xa0" : "0xa1";
            // The target is the same for both addresses, so "/favorites" in the result shows that
            // the redirect was really followed.
            deepLink.setSigninRedirect(redirectTo(address, "/favorites"));
        }
        NavigationHistory history;
        FakeBannerPresenter banners;
        // The signed-in account comes from a callback, so the redirect learns of it when it needs
        // it and no User has to exist for this test.
        RootRedirect redirect(known, deepLink, history, [signedIn]() -> std::optional<AccountInfo> {
            if (!signedIn)
                return std::nullopt;
            return AccountInfo{"0xa0", "Account 0"};
        });
        redirect.setBannerPresenter(&banners);

        const std::optional<QString> next = redirect.redirect(location, Location::parse(location));
        // An absent result becomes an empty string, which is how the rows write "no redirect".
        QCOMPARE(next.value_or(QString()), yields);
        QCOMPARE(deepLink.selectAccountRedirect().has_value(), selectLeft);
        QCOMPARE(deepLink.signinRedirect().has_value(), signinLeft);
        // The history records the location that was asked for, not the one it leads to. The entry
        // and the single banner removal are expected in every row, also where no redirect follows.
        QCOMPARE(history.entries(), QStringList{location});
        QCOMPARE(banners.removeCount, 1);
    }

    void historyKeepsTheLastFiveNavigations() {
        AppModelFixture f(AppModelFixture::Store::memory);
        RouterConfig config(*f.model);
        for (const char *location :
             {"/launch", "/accounts", "/accounts/new", "/transfers", "/settings", "/nowhere"}) {
            // Each request is flushed before the next, since a later go() would replace one still
            // queued. Six locations go in and five remain, oldest first: "/launch" drops out, and
            // the unknown "/nowhere" counts like the others.
            config.router().go(QString::fromLatin1(location));
            config.router().flush();
        }
        QCOMPARE(
            f.model->history().entries(),
            (QStringList{"/accounts", "/accounts/new", "/transfers", "/settings", "/nowhere"}));
    }

    // ----- the router -----

    void goIsQueuedAndTheLastRequestWins() {
        Router router([](const QString &, const Location &) { return std::nullopt; });
        QSignalSpy changed(&router, &Router::stateChanged);
        router.go("/launch");
        router.go("/settings/theme");
        // Nothing has happened yet: the router has no state until the event loop runs. Then the
        // second request alone is carried out, so one change is signalled, not two.
        QVERIFY(!router.hasState());
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(router.location(), QStringLiteral("/settings/theme"));
        QCOMPARE(router.state().leaf()->screen, QStringLiteral("ThemeSettings"));
    }

    void aRedirectLoopEndsOnTheNotFoundPage() {
        int asked = 0;
        Router router(
            [&asked](const QString &, const Location &location) -> std::optional<QString> {
                ++asked;
                return location.isRoot() ? QStringLiteral("/launch") : QStringLiteral("/");
            });
        router.go("/");
        router.flush();
        QVERIFY(!router.state().isMatched());
        QCOMPARE(router.state().notFound, QStringLiteral("too many redirects"));
        // One more than the limit: the redirect is asked once for the first location and once
        // after each allowed step. The last answer is yet another redirect, and that one is
        // refused.
        QCOMPARE(asked, Router::redirectLimit + 1);

        // Five redirects in a row are still allowed.
        int left = Router::redirectLimit;
        // Counts down to zero and then lets the location pass, so exactly the limit is used. From
        // the second answer on the target equals the current location, and that still counts as a
        // step.
        Router fine([&left](const QString &, const Location &) -> std::optional<QString> {
            if (left == 0)
                return std::nullopt;
            --left;
            return QStringLiteral("/transfers");
        });
        fine.go("/");
        fine.flush();
        QCOMPARE(fine.location(), QStringLiteral("/transfers"));
        QVERIFY(fine.state().isMatched());
    }

    void popGoesToTheParentPage_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("parent"); // empty: nothing to pop
        const QString view = QStringLiteral("/view/f/s");
        // The list's own "q" survives, while contactType and edit belong to the secret's page and
        // are dropped with it.
        QTest::newRow("viewed secret keeps the list's query")
            << "/all-secrets" + view + "?q=1&contactType=Kind.org&edit=1"
            << "/all-secrets?q=1";
        // The whole "new" part goes, with its query, and the folder below it remains.
        QTest::newRow("new secret") << "/folders/f/new/contact?contactType=org"
                                    << "/folders/f";
        QTest::newRow("settings page") << "/settings/theme"
                                       << "/settings";
        // The parent is the folder's own settings page, one level up, not the settings home.
        QTest::newRow("folder events") << "/settings/account/folders/f/events"
                                       << "/settings/account/folders/f";
        QTest::newRow("account creation step") << "/accounts/new/create"
                                               << "/accounts/new";
        QTest::newRow("alone in its branch") << "/launch"
                                             << "";
        // The first page of its branch has no parent, so it behaves like "/launch" above.
        QTest::newRow("settings home") << "/settings"
                                       << "";
        QTest::newRow("not found") << "/nowhere"
                                   << "";
    }
    void popGoesToTheParentPage() {
        QFETCH(QString, location);
        QFETCH(QString, parent);
        int redirects = 0;
        Router router([&redirects](const QString &, const Location &) {
            ++redirects;
            return std::nullopt;
        });
        router.go(location);
        router.flush();
        QCOMPARE(router.canPop(), !parent.isEmpty());
        // Called in every row, also where canPop() is false; there it must leave the location as
        // it is.
        router.pop();
        router.flush();
        // Where there is no parent the expected location is parsed and written out again, so both
        // sides have the router's own spelling.
        QCOMPARE(router.location(),
                 parent.isEmpty() ? Location::parse(location).toString() : parent);
        // Going back runs no redirect, so the history gains nothing.
        QCOMPARE(redirects, 1);
    }

    void refreshRunsTheRedirectAgain() {
        AppModelFixture f(AppModelFixture::Store::memory);
        RouterConfig config(*f.model);
        config.router().go("/");
        config.router().flush();
        QCOMPARE(config.router().location(), QStringLiteral("/launch"));
        f.model->accounts().addAccount({"0xa0", "Alice"});
        config.router().go("/");
        config.router().flush();
        QCOMPARE(config.router().location(), LoginRoute("0xa0").uri().toString());
        // With two accounts known, "/" would now lead to "/accounts". A refresh asks the redirect
        // about the current location instead, Alice's login page, which is left alone.
        f.model->accounts().addAccount({"0xa1", "Bob"});
        config.router().refresh();
        config.router().flush();
        // The current location is not "/": it is shown again as it stands.
        QCOMPARE(config.router().location(), LoginRoute("0xa0").uri().toString());
    }

    // ----- pages -----

    void pageStackReusesPagesByKey() {
        PageStack stack;
        int built = 0;
        // Makes a page whose builder counts its calls. The inner lambda copies the key because the
        // stack calls it after this lambda has returned.
        const auto page = [&built](const QString &key) {
            return PageStack::Page{key, [&built, key](QWidget *parent) {
                                       ++built;
                                       auto *widget = new QWidget(parent);
                                       widget->setObjectName(key);
                                       return widget;
                                   }};
        };
        stack.setPages({page("a"), page("b")});
        QCOMPARE(built, 2);
        // A QPointer turns null when its widget is deleted, which lets the test tell a page taken
        // out of the stack from one already destroyed.
        QPointer<QWidget> a = stack.page("a");
        QPointer<QWidget> b = stack.page("b");
        QCOMPARE(stack.top(), b.data());

        // Only "c" is new, so one builder runs and the count goes from 2 to 3. The page for "a" is
        // the same widget as before.
        stack.setPages({page("a"), page("c")});
        QCOMPARE(built, 3);
        QCOMPARE(stack.page("a"), a.data());
        QCOMPARE(stack.keys(), (QStringList{"a", "c"}));
        QVERIFY(b && !b->parent()); // out of the stack at once, deleted later
        QTRY_VERIFY(!b);

        // Shortening the list builds nothing: the kept page simply becomes the top again.
        stack.setPages({page("a")});
        QCOMPARE(built, 3);
        QCOMPARE(stack.top(), a.data());
        QVERIFY(a->isVisible() || !stack.isVisible());
    }

    // A slot holds one child under one key. The same key gives back the same widget without
    // calling the builder; another key builds a new one and lets the old one go.
    void keyedSlotRebuildsOnlyOnANewKey() {
        KeyedSlot slot;
        int built = 0;
        const auto build = [&built](QWidget *parent) {
            ++built;
            return new QLabel(parent);
        };
        QWidget *first = slot.setChild("f1", build);
        QCOMPARE(slot.setChild("f1", build), first);
        QCOMPARE(built, 1);
        // Taken before the key changes. After that, first is only compared as an address and must
        // not be used, since its widget is on its way out.
        QPointer<QWidget> old = first;
        QVERIFY(slot.setChild("f2", build) != first);
        QCOMPARE(built, 2);
        QTRY_VERIFY(!old);
    }

    void theNavigatorShowsOnlyTheActiveBranch() {
        AppModelFixture f(AppModelFixture::Store::memory);
        RouterConfig config(*f.model);
        QWidget window;
        AppModelScope scope(f.model.get(), &window);
        // Bare placeholders: the navigators alone, without the pages around
        // the screens.
        ScreenFactories factories;
        RootNavigator *navigator = config.buildNavigator(&scope, factories);
        scope.setChild(navigator);
        window.resize(1200, 800);
        window.show();
        // No request is made by the test itself: the navigator starts on its own, and with no
        // account known it ends at the launch page.
        QTRY_VERIFY(navigator->hasShownPage());
        // A placeholder carries the name of its screen as object name, which is how the pages are
        // told apart here.
        QCOMPARE(shownPage(navigator)->objectName(), QStringLiteral("LaunchPage"));
        QVERIFY(config.navigator().ready());
        QCOMPARE(AppNavigator::attached(), &config.navigator());

        config.router().go("/settings");
        QTRY_VERIFY(navigator->findChild<QWidget *>("Settings"));
        QPointer<QWidget> settings = navigator->findChild<QWidget *>("Settings");
        // The launch page may already be gone, in which case findChild() gives null and the wait
        // below holds at once.
        QPointer<QWidget> launch = navigator->findChild<QWidget *>("LaunchPage");
        QTRY_VERIFY(!launch); // the home shell went with its branch

        // A settings page stands on the settings home, which keeps its state.
        config.router().go("/settings/theme");
        QTRY_COMPARE(shownPage(navigator)->objectName(), QStringLiteral("ThemeSettings"));
        // The same widget is still there, merely hidden under the theme page, so whatever it holds
        // survives until pop() shows it again.
        QCOMPARE(navigator->findChild<QWidget *>("Settings"), settings.data());
        QVERIFY(!settings->isVisible());
        config.router().pop();
        QTRY_COMPARE(shownPage(navigator)->objectName(), QStringLiteral("Settings"));
        QCOMPARE(shownPage(navigator), settings.data());

        // Another branch: the settings branch is no longer alive.
        config.router().go("/transfers");
        // Unlike a page on top of another in the same branch, a change of branch destroys the
        // pages of the one left behind.
        QTRY_COMPARE(shownPage(navigator)->objectName(), QStringLiteral("TransfersPage"));
        QTRY_VERIFY(!settings);
        QCOMPARE(navigator->findChildren<QWidget *>("Settings").size(), 0);

        // A viewed secret stands beside its list.
        config.router().go("/folders/f/view/s");
        // The secret counts as the top page, yet the list of the same location stays visible too,
        // which sets this apart from the settings pages above, where the lower page is hidden.
        QTRY_COMPARE(shownPage(navigator)->objectName(), QStringLiteral("ViewSecret"));
        QVERIFY(shownPage(navigator)->isVisible());
        QVERIFY(navigator->findChild<QWidget *>("FolderView")->isVisible());
    }

    void unknownLocationsShowTheNotFoundPage_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("shown");
        // The two invisible characters are Unicode isolates. They keep the location's own reading
        // direction from disturbing the sentence around it.
        QTest::newRow("no route") << "/nowhere"
                                  << QStringLiteral(
                                         "No page found for location \"\u2068/nowhere\u2069\"");
        // "%zz" is not a percent escape, so the location cannot be decoded. It is shown just as it
        // was asked for.
        QTest::newRow("bad encoding")
            << "/tag/%zz" << QStringLiteral("No page found for location \"\u2068/tag/%zz\u2069\"");
        // The escape takes exactly four digits, so the "b" is a letter of its own. The control
        // character appears as "%07" instead of reaching the label raw.
        QTest::newRow("control character")
            << QStringLiteral("/a\u0007b")
            << QStringLiteral("No page found for location \"\u2068/a%07b\u2069\"");
    }
    void unknownLocationsShowTheNotFoundPage() {
        QFETCH(QString, location);
        QFETCH(QString, shown);
        AppModelFixture f(AppModelFixture::Store::memory);
        RouterConfig config(*f.model);
        AppModelScope texts(f.model.get());
        RootNavigator *navigator = config.buildNavigator(&texts);
        texts.setChild(navigator);
        // The start navigation is over once a page is shown, so it cannot get mixed up with the
        // request that follows.
        QTRY_VERIFY(navigator->hasShownPage());
        config.router().go(location);
        QTRY_VERIFY(texts.findChild<QWidget *>("router:not-found"));
        QCOMPARE(tvmtest::byKey<ElidedLabel>(&texts, "error-page:title")->text(),
                 QStringLiteral("Page Not Found"));
        auto *detail = tvmtest::byKey<Alert>(&texts, "error-page:detail");
        // The alert wraps the text in a child widget, so the label is reached through it.
        QCOMPARE(qobject_cast<QLabel *>(detail->child())->text(), shown);
        // Home goes to "/", where the redirect chooses the first screen again.
        tvmtest::byKey<QPushButton>(&texts, "error-body:home")->click();
        QTRY_COMPARE(config.router().location(), QStringLiteral("/launch"));
    }

    void aButtonMayNavigateAwayFromItsOwnPage() {
        AppModelFixture f(AppModelFixture::Store::memory);
        RouterConfig config(*f.model);
        ScreenFactories factories;
        // Registers a builder for one screen by name. "/settings/about" then shows this button,
        // while the other screens have no builder of their own.
        factories.registerScreen("About", [&config](const ScreenContext &, QWidget *parent) {
            auto *button = new QPushButton(QStringLiteral("Leave"), parent);
            button->setObjectName("About");
            // The button is also the connection's context object, so the connection ends with the
            // button.
            QObject::connect(button, &QPushButton::clicked, button, [&config, button] {
                // Navigates at once, inside the click, and touches the
                // button afterwards: the page must still exist here.
                config.router().go("/settings/theme");
                config.router().flush();
                button->setText(QStringLiteral("left"));
            });
            return button;
        });
        AppModelScope window(f.model.get());
        RootNavigator *navigator = config.buildNavigator(&window, factories);
        window.setChild(navigator);
        window.resize(800, 600);
        window.show();
        // The click below is sent as a real mouse event, so the window has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        config.router().go("/settings/about");
        QTRY_VERIFY(window.findChild<QPushButton *>("About"));
        QPointer<QPushButton> button = window.findChild<QPushButton *>("About");
        QTest::mouseClick(button, Qt::LeftButton);
        // No waiting is needed: flush() ran inside the click, so the new page is already shown.
        // The button itself is deleted only after the click has been handled and the event loop
        // runs again.
        QCOMPARE(shownPage(navigator)->objectName(), QStringLiteral("ThemeSettings"));
        QTRY_VERIFY(!button);
    }

    void dialogsCloseTogether() {
        AppModelFixture f(AppModelFixture::Store::memory);
        RouterConfig config(*f.model);
        QWidget window;
        RootNavigator *navigator = config.buildNavigator(&window);
        QStringList closed;
        // Each dialog may come with a callback that runs when it closes. The order of the entries
        // in closed shows which dialogs went, and when.
        navigator->dialogLayer()->push(new QLabel("first"),
                                       [&closed](const std::any &) { closed.append("first"); });
        navigator->dialogLayer()->push(new QLabel("second"), [&closed](const std::any &result) {
            // any_cast throws if the result is not a QString, so this callback also checks that
            // pop() hands its argument through unchanged.
            closed.append(std::any_cast<QString>(result));
        });
        QVERIFY(navigator->canPop());
        // pop() closes the top dialog alone: "second" gets the answer and "first" stays open below
        // it.
        QVERIFY(navigator->pop(QStringLiteral("answer")));
        QCOMPARE(closed, QStringList{"answer"});
        // Pushed without a callback, so closing it adds nothing to the list: the only new entry
        // after dismissing both is "first".
        navigator->dialogLayer()->push(new QLabel("third"));
        config.navigator().dismissAllDialogs();
        QCOMPARE(closed, (QStringList{"answer", "first"}));
        QVERIFY(!navigator->canPop());
        // With no dialog left pop() reports false and does nothing, and the layer has hidden
        // itself.
        QVERIFY(!navigator->pop());
        QVERIFY(navigator->dialogLayer()->isHidden());
    }

    // ----- against the real core library -----

    void navigateResetsTheUserModel() {
        // Uses the fixture's default store and a real sign-up, because the folders, the editor and
        // the search belong to a User. The model has to be prepared before an account can be made.
        AppModelFixture f;
        finish(f.model->prepare());
        finish(f.model->signUp("Alice", password, false));
        User *user = f.model->user();
        QVERIFY(user);
        RouterConfig config(*f.model);
        QWidget window;
        AppModelScope scope(f.model.get(), &window);
        scope.setChild(config.buildNavigator(&scope));
        QTRY_VERIFY(config.navigator().ready());

        // Leaves something behind in each part that navigation must reset: an open editor, a
        // selected folder and a search text.
        const Summary folder = user->folders().findDefaultSummary();
        user->editor().viewSession(user, folder, QUuid::createUuid());
        user->editor().setMode(ViewMode{folder, QUuid::createUuid()});
        user->folders().setSelected(folder);
        user->documents().search().search().query().setText("bank");
        // The spy starts after the setup, so it counts only what navigation causes. One signal is
        // allowed, although both a session and a mode were set.
        QSignalSpy editorNotified(&user->editor(), &Notifier::changed);

        // Called through a widget, while the calls further down use the config's navigator
        // directly. The resets are checked without waiting because navigate() does them before it
        // returns; the location itself follows later.
        AppNavigator::navigate(&window, FolderRoute(folder.id).uri().toString());
        QVERIFY(!user->editor().mode());
        QCOMPARE(editorNotified.size(), 1);
        QVERIFY(user->documents().search().search().query().text().isEmpty());
        // The target names this very folder, so it ends up selected after the reset.
        QCOMPARE(user->folders().selected().value().id, folder.id);
        QTRY_COMPARE(config.router().location(), "/folders/" + SecretRoute::idText(folder.id));

        // A folder the account lacks selects nothing; its page says so.
        const QUuid missing = QUuid::createUuid();
        config.navigator().navigate(FolderRoute(missing).uri().toString());
        // The former selection is dropped rather than kept, so the drawer cannot show a folder
        // that the location does not name.
        QVERIFY(!user->folders().selected());
        QTRY_COMPARE(config.router().location(), "/folders/" + SecretRoute::idText(missing));

        config.navigator().navigate("/settings");
        QVERIFY(!user->folders().selected());
        // navigate() throws for a location without a route, where the router's go() would show the
        // not-found page. The event loop is not needed for this.
        QVERIFY_THROWS_EXCEPTION(RouteParseError, config.navigator().navigate("/nowhere"));
        finish(f.model->signOut(false));
    }

    void theWindowOpensOnTheFirstScreen() {
        AppModelFixture f;
        finish(f.model->prepare());
        // Taken before the move below, which empties f.model. From then on the model is reached
        // only through this pointer, which is good for as long as the provider lives.
        AppModel *model = f.model.get();
        AppProvider provider(std::move(f.model));
        TolvenMarrisca window(provider, [](const QString &, bool) {});
        window.resize(1200, 800);
        window.show();
        // An empty documents folder: the launch page.
        QTRY_VERIFY(window.findChild<QWidget *>("LaunchPage"));

        finish(model->signUp("Alice", password, false));
        // Asks the redirect again. With an account signed in it now chooses "/all-secrets" instead
        // of the launch page.
        AppContext::go("/");
        QTRY_VERIFY(window.findChild<QWidget *>("AllItemsView"));
        QCOMPARE(AppContext::location(), QStringLiteral("/all-secrets"));
        // The static context must hand out the very objects of this window's model, not copies, so
        // addresses are compared.
        QCOMPARE(AppContext::user(), model->user());
        QCOMPARE(&AppContext::model(), model);

        // A copy is confirmed by a toast where it was made.
        QWidget *page = window.findChild<QWidget *>("AllItemsView");
        // The signal is sent by hand, so no clipboard is involved. Its argument names the widget
        // the copy came from, and the toast is there as soon as the signal returns.
        emit AppClipboard::instance().copied(page);
        QWidget *toast = window.findChild<QWidget *>("toast:success");
        QVERIFY(toast);
        QCOMPARE(tvmtest::byKey<QLabel>(toast, "message:text")->text(),
                 QStringLiteral("Copied to clipboard"));

        // Another language builds the content anew on the same location.
        QPointer<QWidget> before = RootNavigator::main();
        model->globalPreferences().language().setLanguagePreference(QStringLiteral("ar"));
        // Checked without waiting: the content is rebuilt inside setLanguagePreference(). The
        // pages come later, so the list is waited for below.
        QVERIFY(RootNavigator::main() != before.data());
        QVERIFY(AppContext::isRtl());
        QTRY_VERIFY(window.findChild<QWidget *>("AllItemsView"));
        QCOMPARE(AppContext::location(), QStringLiteral("/all-secrets"));
        // Without a preference the text runs from left to right again, so the direction follows
        // the language both ways.
        model->globalPreferences().language().setLanguagePreference(std::nullopt);
        QVERIFY(!AppContext::isRtl());
        // Signs out while window and provider are still alive; both are destroyed at the end of
        // the function, the window first.
        finish(model->signOut(false));
    }
};

// One QApplication serves both test objects, since Qt allows a single one per process. The second
// runs even if the first fails, and the two failure counts are added, so the exit code is zero
// only if both pass. Both get the same arguments, so a test function named on the command line is
// looked for in each of them.
TVM_TEST_ENTRY {
    QApplication app(argc, argv);
    RouterTest router;
    tst_router_controls::ControlsTest controls;
    int failures = QTest::qExec(&router, argc, argv);
    failures += QTest::qExec(&controls, argc, argv);
    return failures;
}

} // namespace tst_router

#include "tst_router.moc"
