// App links: taking a link apart, the decision what to do with it, the wait
// for the router, and the hand-over from a later start to the running one.
#include "TimeScale.h"
#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AccountNotifier.h"
#include "model/AppLinkHandler.h"
#include "model/AppLinkHost.h"
#include "model/DeepLink.h"
#include "platform/AppLinkForwarder.h"
#include "platform/AppLinkServer.h"
#include "platform/AppLinks.h"

#include "fakes/FakeAppNavigator.h"
#include "fakes/FakeDialogOpeners.h"
#include "fakes/FakeToastPresenter.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "TestEntries.h"

namespace tst_app_links {

namespace {

// Both accounts are found by address or by name. The blank in "Alice Work" makes a link by name
// carry %20. The addresses appear again in teachRoutes() and in the expected columns, so a change
// here has to be made there too.
const AccountInfo alice{QStringLiteral("0xA1b2C3"), QStringLiteral("Alice Work")};
const AccountInfo bob{QStringLiteral("0xB4d5E6"), QStringLiteral("Bob")};

// Plays the signed-in side for the handler and records what it is asked to do. signOut() completes
// without suspending and only notes the route path. It never visits that path, so rows with a
// confirmed sign-out expect nothing in the navigator's visited list.
class FakeHost : public AppLinkHost {
public:
    std::optional<AccountInfo> signedIn;
    int selectionCleared = 0;
    QStringList signOuts; // the route paths

    std::optional<AccountInfo> signedInAccount() const override { return signedIn; }
    void clearListSelection() override { ++selectionCleared; }
    QCoro::Task<void> signOut(bool navigate, QString routePath) override {
        // A sign-out without navigation leaves a marker that matches no expected path, so it can't
        // pass for one that was given a route.
        signOuts.append(navigate ? routePath : QStringLiteral("(no navigation)"));
        signedIn.reset();
        co_return;
    }
};

// The third field, left empty here, plays no part in these tests. What matters is requiresAccount,
// which separates the screens for a signed-in user from those shown signed out.
RouteMatch route(const QString &name, const QString &location, bool requiresAccount) {
    return RouteMatch{name, QUrl(location), {}, requiresAccount};
}

// The route table as far as these links need it.
void teachRoutes(FakeAppNavigator &navigator) {
    // Every location that a row expects to be followed has its own entry, spelt out in full, query
    // included. The two "login" entries are the sign-in screens of alice and bob, so a further
    // account needs one more.
    const QList<RouteMatch> routes = {
        route(QStringLiteral("root"), QStringLiteral("/"), true),
        route(QStringLiteral("all-secrets"), QStringLiteral("/all-secrets"), true),
        route(QStringLiteral("theme"), QStringLiteral("/settings/theme"), true),
        route(QStringLiteral("search"), QStringLiteral("/search?q=mail"), true),
        route(QStringLiteral("accounts"), QStringLiteral("/accounts"), false),
        route(QStringLiteral("create"), QStringLiteral("/accounts/new/create"), false),
        route(QStringLiteral("login"), QStringLiteral("/accounts/0xA1b2C3"), false),
        route(QStringLiteral("login"), QStringLiteral("/accounts/0xB4d5E6"), false),
    };
    for (const RouteMatch &match : routes)
        navigator.routes.insert(match.uri.toString(), match);
}

// The handler is built from deepLink, accounts and host, so these three must be declared before
// it; they are then also destroyed after it. It starts without a navigator: each test calls
// attach() itself, which lets waitsForTheRouter() send a link before that.
struct Fixture {
    DeepLink deepLink;
    AccountNotifier accounts;
    FakeHost host;
    FakeAppNavigator navigator;
    FakeDialogOpeners dialogs;
    FakeToastPresenter toast;
    AppLinkHandler handler{deepLink, accounts, host};

    Fixture() {
        // The list must be filled before a link arrives, as names and addresses in links are
        // resolved against it.
        accounts.setList({alice, bob});
        teachRoutes(navigator);
    }
};

} // namespace

class AppLinksTest : public QObject {
    Q_OBJECT

private:
    // Held for the whole run, because the expected toasts are the English texts.
    std::unique_ptr<AppLocalizationsScope> _catalogue;
    // The tests that open a server take their socket names from this directory, each with a name
    // of its own, so they meet neither each other nor a running application.
    QTemporaryDir _sockets;

private slots:
    void initTestCase() {
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        QVERIFY(_sockets.isValid());
    }

    void takesLinksApart_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("account"); // "-" for none
        QTest::addColumn<QString>("location");

        QTest::newRow("two slashes into an account") << "tvm://accounts/0xA1b2C3/all-secrets"
                                                     << "0xA1b2C3"
                                                     << "/all-secrets";
        QTest::newRow("three slashes into an account") << "tvm:///accounts/0xA1b2C3/all-secrets"
                                                       << "0xA1b2C3"
                                                       << "/all-secrets";
        // %20 comes back as a blank, while capitals stay as written, so the result can be compared
        // with an account's name.
        QTest::newRow("an account name keeps its case and blanks")
            << "tvm://accounts/Alice%20Work/settings/theme"
            << "Alice Work"
            << "/settings/theme";
        // The slash after the address is all that is left for the location, so it becomes "/" and
        // not an empty text.
        QTest::newRow("the account alone is its root") << "tvm:///accounts/0xA1b2C3/"
                                                       << "0xA1b2C3"
                                                       << "/";
        QTest::newRow("the query stays with the location") << "tvm:///accounts/Bob/search?q=mail"
                                                           << "Bob"
                                                           << "/search?q=mail";
        // "new" stands where an address would, but belongs to the route for creating an account.
        // The whole path therefore stays the location and no account is reported.
        QTest::newRow("account creation is no account") << "tvm:///accounts/new/create"
                                                        << "-"
                                                        << "/accounts/new/create";
        // Both trailing slashes are dropped from the location.
        QTest::newRow("a bare route") << "tvm:///settings/theme//"
                                      << "-"
                                      << "/settings/theme";
        // After two slashes a URL has its host, so "settings" is not part of the path and the
        // result lacks the leading slash. decidesWhatALinkDoes() expects such a location to be
        // refused.
        QTest::newRow("a bare route after two slashes stays relative") << "tvm://settings/theme"
                                                                       << "-"
                                                                       << "settings/theme";
        QTest::newRow("the scheme in capitals") << "TVM:///accounts"
                                                << "-"
                                                << "/accounts";
    }

    void takesLinksApart() {
        QFETCH(QString, link);
        QFETCH(QString, account);
        QFETCH(QString, location);
        const ParsedAppLink parsed = ParsedAppLink::parse(link);
        // The link is kept exactly as it came, even with its scheme in capitals, although the
        // parts are taken from it in a normal form.
        QCOMPARE(parsed.uri, link);
        QCOMPARE(parsed.accountAddress.value_or(QStringLiteral("-")), account);
        QCOMPARE(parsed.location, location);
    }

    void refusesTextsThatAreNoLinks_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("another scheme") << "https://example.com/accounts/x";
        // A check for texts that begin with "tvm" alone would let this one through; the colon has
        // to follow directly.
        QTest::newRow("a scheme that only starts alike") << "tvmx:///settings";
        QTest::newRow("no scheme") << "/all-secrets";
        QTest::newRow("a control character") << "tvm:///all-secrets\n/settings";
        // The prefix has 7 characters, so this text is 7 over the limit. It doesn't test the exact
        // boundary.
        QTest::newRow("too long") << "tvm:///" + QString(AppLinks::maxLength, u'a');
        // %zz is no percent escape, since z is no hexadecimal digit.
        QTest::newRow("an invalid URI") << "tvm:///all secrets/%zz";
    }

    void refusesTextsThatAreNoLinks() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ParsedAppLink::parse(text));
    }

    // Each row: the link, who is signed in, the answer to the confirmation;
    // then what happened.
    void decidesWhatALinkDoes_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("signedInAs"); // empty: signed out
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("visited");        // locations, joined by " "
        QTest::addColumn<QString>("toast");          // the error toast, or empty
        QTest::addColumn<bool>("asked");             // the confirmation dialog opened
        QTest::addColumn<QString>("signOut");        // the route path, or empty
        QTest::addColumn<QString>("signinRedirect"); // "address route", or empty
        QTest::addColumn<QString>("selectRedirect"); // the sign-in location, or empty

        // Stands for "signed out" in the second column and for "nothing happened" in the others.
        const QString none;
        QTest::newRow("out: signed-out screen")
            << "tvm:///accounts/new/create" << none << false << "/accounts/new/create" << none
            << false << none << none << none;
        // Nobody is signed in, so the link can't be followed at once. The navigator goes to "/",
        // and two redirects stay behind: one to alice's sign-in at /accounts/0xA1b2C3 and one to
        // /all-secrets for after it.
        QTest::newRow("out: account screen through its sign-in")
            << "tvm://accounts/0xA1b2C3/all-secrets" << none << false << "/" << none << false
            << none << "0xA1b2C3 /all-secrets"
            << "/accounts/0xA1b2C3";
        // The name is resolved first, so both redirects carry the address and not "Alice Work".
        QTest::newRow("out: account named, not by address")
            << "tvm:///accounts/Alice%20Work/settings/theme" << none << false << "/" << none
            << false << none << "0xA1b2C3 /settings/theme"
            << "/accounts/0xA1b2C3";
        // A signed-out screen inside an account leads nowhere: no visit, no redirect and no toast.
        // It still counts as acted on below, so dialogs and the drawer are closed. The same holds
        // for alice signed in, further down.
        QTest::newRow("out: account given, signed-out screen")
            << "tvm:///accounts/0xA1b2C3/accounts" << none << false << none << none << false << none
            << none << none;
        QTest::newRow("out: account screen without an account")
            << "tvm:///settings/theme" << none << false << none << "Invalid app link" << false
            << none << none << none;
        QTest::newRow("out: relative location")
            << "tvm://settings/theme" << none << false << none << "Invalid app link" << false
            << none << none << none;
        // The two escapes are the Unicode isolate marks placed around the inserted name. They are
        // part of the message and have to be in the expected text.
        QTest::newRow("out: unknown account")
            << "tvm:///accounts/nobody/all-secrets" << none << false << none
            << "Invalid app link, account not found: \u2068nobody\u2069" << false << none << none
            << none;
        // ParsedAppLink::parse() throws for this text. The handler turns that into the toast, so
        // nothing may escape from parseAppLink().
        QTest::newRow("out: another scheme") << "https://example.com" << none << false << none
                                             << "Invalid app link" << false << none << none << none;
        QTest::newRow("in: same account")
            << "tvm:///accounts/0xA1b2C3/all-secrets" << alice.address << false << "/all-secrets"
            << none << false << none << none << none;
        QTest::newRow("in: same account, query kept")
            << "tvm:///accounts/0xA1b2C3/search?q=mail" << alice.address << false
            << "/search?q=mail" << none << false << none << none << none;
        // The route goes to the sign-out as its path, and the fake host doesn't visit it, so the
        // visited column is empty although the dialog was confirmed.
        QTest::newRow("in: signed-out screen, confirmed")
            << "tvm:///accounts/new/create" << alice.address << true << none << none << true
            << "/accounts/new/create" << none << none;
        QTest::newRow("in: signed-out screen, cancelled")
            << "tvm:///accounts/new/create" << alice.address << false << none << none << true
            << none << none << none;
        // After the confirmation the sign-out is given bob's sign-in location, and the redirect
        // remembers /settings/theme for after his sign-in. No redirect for selecting an account is
        // needed, as the sign-out already leads to his.
        QTest::newRow("in: another account, confirmed")
            << "tvm:///accounts/0xB4d5E6/settings/theme" << alice.address << true << none << none
            << true << "/accounts/0xB4d5E6"
            << "0xB4d5E6 /settings/theme" << none;
        QTest::newRow("in: another account's signed-out screen, confirmed")
            << "tvm:///accounts/Bob/accounts" << alice.address << true << none << none << true
            << "/accounts/0xB4d5E6"
            << "0xB4d5E6 /accounts" << none;
        QTest::newRow("in: another account, cancelled")
            << "tvm:///accounts/0xB4d5E6/settings/theme" << alice.address << false << none << none
            << true << none << none << none;
        QTest::newRow("in: same account, signed-out screen")
            << "tvm:///accounts/0xA1b2C3/accounts" << alice.address << false << none << none
            << false << none << none << none;
        // Being signed in doesn't help: a screen that needs an account has to name it in the link.
        QTest::newRow("in: account screen without an account")
            << "tvm:///settings/theme" << alice.address << false << none << "Invalid app link"
            << false << none << none << none;
    }

    void decidesWhatALinkDoes() {
        QFETCH(QString, link);
        QFETCH(QString, signedInAs);
        QFETCH(bool, confirm);
        QFETCH(QString, visited);
        QFETCH(QString, toast);
        QFETCH(bool, asked);
        QFETCH(QString, signOut);
        QFETCH(QString, signinRedirect);
        QFETCH(QString, selectRedirect);

        Fixture f;
        if (!signedInAs.isEmpty())
            f.host.signedIn = f.accounts.resolveAccount(signedInAs);
        // The answer must be queued before the link is parsed, as the dialog may open at once.
        // Rows that never ask leave it unused.
        f.dialogs.appLinkAnswers.push_back(confirm);
        f.handler.attach(&f.navigator, &f.dialogs, &f.toast);
        f.handler.parseAppLink(link);

        // The handling may go on after parseAppLink() returns, so the event loop runs until the
        // link is no longer pending. The checks below read the final state.
        QTRY_VERIFY(!f.deepLink.pending());
        QCOMPARE(f.navigator.visited.join(u' '), visited);
        QCOMPARE(f.toast.errors.join(u'|'), toast);
        QCOMPARE(f.dialogs.opened.contains(QStringLiteral("app-link-navigate")), asked);
        if (asked)
            QCOMPARE(f.dialogs.appLinks, QList<QUrl>{QUrl(link)});
        QCOMPARE(f.host.signOuts.join(u' '), signOut);

        // Written as "address route" to fit one column, for example "0xA1b2C3 /all-secrets". A
        // missing redirect gives a null string, which compares equal to the empty column.
        const auto signin = f.deepLink.signinRedirect();
        QCOMPARE(signin ? signin->account.address + u' ' + signin->routing.route.uri.toString()
                        : QString(),
                 signinRedirect);
        if (signin)
            QCOMPARE(signin->routing.uri, link);
        const auto select = f.deepLink.selectAccountRedirect();
        QCOMPARE(select ? select->routing.route.uri.toString() : QString(), selectRedirect);
        // This reads signin as well, so a row that fills selectRedirect must fill signinRedirect
        // too.
        if (select) {
            QCOMPARE(select->account, *signin->routing.account);
            QCOMPARE(select->routing.uri,
                     QStringLiteral("tvm:///accounts/%1/accounts/%1").arg(select->account.address));
        }

        // Dialogs and the drawer close before anything is shown, and only then.
        const bool acted = toast.isEmpty();
        QCOMPARE(f.navigator.dismissCount, acted ? 1 : 0);
        QCOMPARE(f.navigator.closeDrawerCount, acted ? 1 : 0);
        // The row's signedInAs is used and not the host's state, because a confirmed sign-out has
        // already reset that.
        QCOMPARE(f.host.selectionCleared, acted && !signedInAs.isEmpty() ? 1 : 0);
    }

    void waitsForTheRouter() {
        Fixture f;
        f.navigator.isReady = false;
        f.handler.parseAppLink(QStringLiteral("tvm:///accounts/new/create"));
        QVERIFY(f.deepLink.pending()); // no router yet
        f.handler.attach(&f.navigator, &f.dialogs, &f.toast);
        QVERIFY(f.deepLink.pending()); // built, but not ready

        // A later link replaces the waiting one.
        f.handler.parseAppLink(QStringLiteral("tvm:///accounts"));
        QVERIFY(f.navigator.visited.isEmpty());

        f.navigator.isReady = true;
        // The waiting link is followed on this call. Both conditions are needed: a navigator
        // attached and ready.
        f.handler.navigatorReady();
        // A single visit shows that the first link, /accounts/new/create, was replaced and not
        // queued.
        QTRY_COMPARE(f.navigator.visited, QStringList{QStringLiteral("/accounts")});
        QVERIFY(!f.deepLink.pending());

        // Once ready, a link is followed as it arrives; nothing is handled twice.
        f.handler.navigatorReady();
        f.handler.parseAppLink(QStringLiteral("tvm:///accounts/new/create"));
        // One visit from before and one from the new link make two. A third would mean that the
        // second navigatorReady() had followed the old link again.
        QTRY_COMPARE(f.navigator.visited.size(), 2);
        QCOMPARE(f.navigator.visited.last(), QStringLiteral("/accounts/new/create"));
    }

    void keepsLinksUntilSomeoneListens() {
        AppLinks links;
        links.deliver(QStringLiteral("tvm:///accounts"));
        links.deliver(QStringLiteral("https://example.com")); // never one of ours
        links.deliver(QStringLiteral("tvm:///settings"));
        QStringList received;
        // The links kept so far are handed over inside this call, in the order they came; no event
        // loop runs before the comparison. Later ones go straight to the listener.
        links.listen([&](const QString &link) { received.append(link); });
        links.deliver(QStringLiteral("tvm:///search"));
        QCOMPARE(received,
                 (QStringList{QStringLiteral("tvm:///accounts"), QStringLiteral("tvm:///settings"),
                              QStringLiteral("tvm:///search")}));

        QCOMPARE(AppLinks::findInArguments({QStringLiteral("/usr/bin/tolven-marrisca"),
                                            QStringLiteral("-platform"),
                                            QStringLiteral("tvm:///accounts")}),
                 QStringLiteral("tvm:///accounts"));
        // The first argument is the program's own name and is skipped, so even a link in that
        // place isn't found.
        QCOMPARE(AppLinks::findInArguments({QStringLiteral("tvm:///accounts")}), QString());
    }

    void handsALinkToTheRunningInstance() {
        const QString name = _sockets.filePath(QStringLiteral("handover"));
        QStringList received;
        AppLinkServer primary(name, [&](const QString &link) { received.append(link); });
        QVERIFY(primary.listen());

        // A second instance finds the name taken by a live one.
        AppLinkServer second(name, [](const QString &) {});
        // The second server must fail without disturbing the first, which still has to receive the
        // link below. Compare replacesASocketLeftBehind(), where nobody answers on the name.
        QVERIFY(!second.listen());

        // Letters outside ASCII and the %20 have to arrive unchanged: the text is neither decoded
        // nor encoded again on its way.
        const QString link = QStringLiteral("tvm:///accounts/Zoë%20Ödön/all-secrets");
        QVERIFY(AppLinkForwarder::forward(name, link));
        // The receiving server lives in this same thread, so it may need turns of the event loop
        // before its callback runs.
        QTRY_COMPARE(received, QStringList{link});

        // Only links of the scheme leave a later start at all.
        QVERIFY(!AppLinkForwarder::forward(name, QStringLiteral("https://example.com")));
        // The link is good here, but no server has the name, so forward() reports false.
        QVERIFY(!AppLinkForwarder::forward(_sockets.filePath(QStringLiteral("nobody")), link));
    }

    void refusesWhatIsNoLink_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("another scheme") << QByteArray("https://example.com/\n");
        // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8.
        QTest::newRow("not UTF-8") << QByteArray("tvm:///acc\xff\xfe\n");
        // This has no line end, so the server must stop at its size limit and not wait for one.
        QTest::newRow("too long") << "tvm:///" + QByteArray(AppLinkServer::maxMessageBytes(), 'a');
        // A good link as far as it goes, but the peer leaves before the line end, so it mustn't be
        // delivered.
        QTest::newRow("never ended") << QByteArray("tvm:///accounts");
    }

    void refusesWhatIsNoLink() {
        QFETCH(QByteArray, bytes);
        const QString name = _sockets.filePath(QStringLiteral("refusals"));
        QStringList received;
        AppLinkServer primary(name, [&](const QString &link) { received.append(link); });
        QVERIFY(primary.listen());

        QLocalSocket peer;
        QSignalSpy closed(&peer, &QLocalSocket::disconnected);
        peer.connectToServer(name);
        QVERIFY(peer.waitForConnected(tvmtest::scaledMs(2000)));
        peer.write(bytes);
        peer.flush();
        // The server closes the connection on a finished line that it refuses and on a message
        // over the limit. In the remaining row it would still be waiting for more, so the peer
        // hangs up itself.
        if (bytes.endsWith('\n') || bytes.size() > AppLinkServer::maxMessageBytes())
            QTRY_COMPARE(closed.size(), 1);
        else
            peer.disconnectFromServer();

        // A good link on the same server still arrives after the refusal.
        const QString link = QStringLiteral("tvm:///accounts");
        QVERIFY(AppLinkForwarder::forward(name, link));
        // Exactly one entry also shows that the refused bytes never reached the callback.
        QTRY_COMPARE(received, QStringList{link});
    }

    void replacesASocketLeftBehind() {
        const QString name = _sockets.filePath(QStringLiteral("left-behind"));
        {
            // An ordinary file at the socket's path stands for what an ended process left there.
            // It is closed at the end of this block but stays on disk, so listen() has to clear it
            // away before it can take the name.
            QFile stale(name);
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        QStringList received;
        AppLinkServer primary(name, [&](const QString &link) { received.append(link); });
        QVERIFY(primary.listen());
        QVERIFY(AppLinkForwarder::forward(name, QStringLiteral("tvm:///accounts")));
        QTRY_COMPARE(received.size(), 1);
    }
};

TVM_TEST_MAIN(AppLinksTest)

} // namespace tst_app_links
#include "tst_app_links.moc"
