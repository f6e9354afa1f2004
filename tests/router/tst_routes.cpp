// Locations, route classes, parseLocation and the route tree: values only,
// nothing is shown.

#include "model/ports/RouteParseError.h"
#include "navigation/AccountDevicesRoute.h"
#include "navigation/AccountFoldersRoute.h"
#include "navigation/AccountServersRoute.h"
#include "navigation/EditSecretRoute.h"
#include "navigation/FilterRoute.h"
#include "navigation/FixedRoutes.h"
#include "navigation/FolderRoute.h"
#include "navigation/LoginRoute.h"
#include "navigation/ParseLocation.h"
#include "navigation/RouteMatcher.h"
#include "navigation/RouteTree.h"
#include "navigation/TagRoute.h"

#include <QTest>

#include "TestEntries.h"

// Qt Test stores table cells by meta type, so the route pointer must be registered before
// addColumn and QFETCH can use it. The macro specialises a Qt template and therefore has to stand
// outside the namespace.
Q_DECLARE_METATYPE(AppRoutePtr)

namespace tst_routes {

namespace {

// F and G are two different folder ids and S is a secret id. They must stay lower case: several
// rows pass F.toUpper() or S.toUpper() in and expect exactly this spelling back.
const QString F = QStringLiteral("6f1b6c2e-3a7d-4d2b-9a61-0c8e5f4b2a10");
const QString G = QStringLiteral("0b0b9f0e-1111-4222-8333-944455556666");
const QString S = QStringLiteral("c3d4e5f6-a7b8-49c0-91d2-e3f405162738");
// The expected tag hash of "work", written out instead of computed, so that a change in the hash
// function fails tests instead of changing both sides of the comparison.
const QString workHash =
    QStringLiteral("00e13ed7af55b27622f1d6eab5bec0147e68efe28dc2b12461117afa1a5ed40e");

// Text that is not a UUID gives a null QUuid and no error, so a mistyped constant above would show
// up as a strange comparison failure, not as a failure here.
QUuid uuid(const QString &text) {
    return QUuid::fromString(text);
}

// Returns the base pointer whatever the route class. A table cell must have exactly the type its
// column was declared with, so a std::shared_ptr<FolderRoute> streamed directly would not fit an
// AppRoutePtr column.
template <typename Route, typename... Args> AppRoutePtr make(Args &&...args) {
    return std::make_shared<Route>(std::forward<Args>(args)...);
}

} // namespace

// The tests follow a location through its stages: text to Location, Location to a route object,
// the route back to its URI, and separately Location to a chain of nodes in the route tree. A slot
// with a _data partner runs once per row and fetches its cells by column name, so the names in
// addColumn and QFETCH must agree.
class RoutesTest : public QObject {
    Q_OBJECT

private slots:
    // The segments column holds the decoded path, the written column the spelling toString() must
    // produce. They are checked apart because two texts can share their segments and still be
    // written differently.
    void locationReadsAndWrites_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QString>("written");

        QTest::newRow("root") << "/" << QStringList{} << "/";
        // The path has to be split before it is decoded, and the slash encoded again on writing.
        // Decoding first would turn the three segments tag, H, a/b into four.
        QTest::newRow("encoded slash stays in its segment")
            << "/tag/H/a%2Fb" << QStringList{"tag", "H", "a/b"} << "/tag/H/a%2Fb";
        // A key without "=" and a key with an empty value are kept apart: this row is written back
        // as "?signout", the next one as "?signout=".
        QTest::newRow("key without =")
            << "/accounts/x?signout" << QStringList{"accounts", "x"} << "/accounts/x?signout";
        QTest::newRow("empty value kept") << "/?signout=" << QStringList{} << "/?signout=";
        QTest::newRow("query order kept")
            << "/f?b=2&a=1&b=3" << QStringList{"f"} << "/f?b=2&a=1&b=3";
        // A space is written as "+" and a real plus as "%2B". If the plus were written bare,
        // reading the text again would turn it into a space.
        QTest::newRow("plus in a query is a space")
            << "/s?q=a+b%2Bc" << QStringList{"s"} << "/s?q=a+b%2Bc";
        // Raw characters are accepted but written as their percent-encoded UTF-8 bytes: ü becomes
        // C3 BC and ß becomes C3 9F.
        QTest::newRow("raw text outside ASCII")
            << "/tag/H/Grüße" << QStringList{"tag", "H", "Grüße"} << "/tag/H/Gr%C3%BC%C3%9Fe";
        QTest::newRow("sub-delimiters stay")
            << "/a/x:y@z!$&'()*+,;=" << QStringList{"a", "x:y@z!$&'()*+,;="}
            << "/a/x:y@z!$&'()*+,;=";
        // The slash adds no empty segment, yet it is remembered and written back. Resolving
        // references depends on it, see locationResolvesReferences().
        QTest::newRow("trailing slash")
            << "/all-secrets/" << QStringList{"all-secrets"} << "/all-secrets/";
        QTest::newRow("fragment dropped")
            << "/favorites#top" << QStringList{"favorites"} << "/favorites";
    }
    // The last comparison closes the circle: the written form must parse to an equal Location even
    // where it differs from the input. For example, "/favorites#top" and "/favorites" have to
    // compare equal.
    void locationReadsAndWrites() {
        QFETCH(QString, text);
        QFETCH(QStringList, segments);
        QFETCH(QString, written);
        const Location location = Location::parse(text);
        QCOMPARE(location.segments(), segments);
        QCOMPARE(location.toString(), written);
        QCOMPARE(Location::parse(written), location);
    }

    void badLocationsAreRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("relative") << "all-secrets";
        // An empty segment is refused in the middle of a path, although a single slash at the end
        // is accepted.
        QTest::newRow("empty segment") << "/all-secrets//view";
        QTest::newRow("bad percent") << "/tag/H/%zz";
        QTest::newRow("cut percent") << "/tag/H/%4";
        // E0 A4 begins a three-byte UTF-8 sequence whose last byte is absent, so the percent signs
        // are well formed but the decoded bytes are not.
        QTest::newRow("not UTF-8") << "/tag/H/%E0%A4";
        // The text itself is printable; the control character appears once %00 is decoded. A check
        // on the raw text alone would let it through.
        QTest::newRow("encoded control") << "/tag/H/a%00b";
        QTest::newRow("raw control") << QStringLiteral("/tag/H/a\nb");
        QTest::newRow("control in query") << "/search?q=%1B[31m";
        // The leading slash plus maxLength letters comes to maxLength + 1 characters, one over the
        // limit.
        QTest::newRow("too long") << QStringLiteral("/") + QString(Location::maxLength, u'a');
    }
    // The three ways in must agree on what is bad: parse() throws Location::Invalid, tryParse()
    // returns an empty result, and parseLocation() reports the same text as RouteParseError, so
    // its callers do not have to catch Location::Invalid for these texts.
    void badLocationsAreRefused() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(Location::Invalid, Location::parse(text));
        QVERIFY(!Location::tryParse(text));
        QVERIFY_THROWS_EXCEPTION(RouteParseError, parseLocation(text));
    }

    void locationResolvesReferences() {
        const Location list = Location::parse("/favorites?q=1");
        // A relative reference replaces the last segment of its base, as in ordinary URI
        // resolution. Without a trailing slash "favorites" itself is replaced, and the base's
        // query goes with it.
        QCOMPARE(list.resolve("new/login").toString(), QStringLiteral("/new/login"));
        // With the slash added, "favorites" counts as a directory and stays. Code that wants a
        // page below a list has to call withTrailingSlash() first.
        QCOMPARE(list.withTrailingSlash().resolve("new/login").toString(),
                 QStringLiteral("/favorites/new/login"));
        // A trailing slash of the reference survives too, so the result can serve as a base for a
        // further step.
        QCOMPARE(Location::parse("/a/b/").resolve("c/").toString(), QStringLiteral("/a/b/c/"));
        // A new key goes behind the existing ones, which keep their order and values.
        QCOMPARE(list.withQueryValue("contactType", "org").toString(),
                 QStringLiteral("/favorites?q=1&contactType=org"));
        // The keys are removed wherever they stand: "edit" in front and "contactType" at the end
        // both go, and "q=2" is left with no stray "&".
        QCOMPARE(Location::parse("/x?edit=1&q=2&contactType=a")
                     .withoutQueryKeys({"edit", "contactType"})
                     .toString(),
                 QStringLiteral("/x?q=2"));
    }

    // Each row builds a route directly and states its class name, its URI, its app link and
    // whether it needs a signed-in account. That last flag is false for /error and the pages under
    // /accounts, and true for the other rows.
    void routeUrisAndAppLinks_data() {
        QTest::addColumn<AppRoutePtr>("route");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("appLink");
        QTest::addColumn<bool>("signedIn");

        // Keeps the cells in the order of the columns above. The row name is separate from the
        // class name because some classes have several rows.
        const auto row = [](const char *name, AppRoutePtr route, const char *className,
                            const QString &uri, const QString &link, bool signedIn) {
            QTest::newRow(name) << route << QString::fromLatin1(className) << uri << link
                                << signedIn;
        };
        // The link prefix for the account address the test passes in. The root row expects it
        // bare, without the "/" of its URI; every other link is this prefix followed by the URI.
        const QString a = QStringLiteral("tvm:///accounts/0xab");
        row("root", make<RootRoute>(), "RootRoute", "/", a, true);
        row("error", make<ErrorRoute>(), "ErrorRoute", "/error", a + "/error", false);
        row("accounts", make<AccountsRoute>(), "AccountsRoute", "/accounts", a + "/accounts",
            false);
        row("login", make<LoginRoute>("alice"), "LoginRoute", "/accounts/alice",
            a + "/accounts/alice", false);
        // The flags are written in a fixed order, signout first, which is the reverse of the
        // constructor's: the next row passes true, false and gets configurePreferences alone.
        row("login both flags", make<LoginRoute>("alice", true, true), "LoginRoute",
            "/accounts/alice?signout=1&configurePreferences=1",
            a + "/accounts/alice?signout=1&configurePreferences=1", false);
        row("login preferences only", make<LoginRoute>("alice", true, false), "LoginRoute",
            "/accounts/alice?configurePreferences=1", a + "/accounts/alice?configurePreferences=1",
            false);
        // An address containing a slash must stay one segment; written bare, "/accounts/a/b" would
        // have three.
        row("login of a/b", make<LoginRoute>("a/b"), "LoginRoute", "/accounts/a%2Fb",
            a + "/accounts/a%2Fb", false);
        row("new account", make<NewAccountRoute>(), "NewAccountRoute", "/accounts/new",
            a + "/accounts/new", false);
        row("new create", make<NewAccountCreateRoute>(), "NewAccountCreateRoute",
            "/accounts/new/create", a + "/accounts/new/create", false);
        row("new name", make<NewAccountNameRoute>(), "NewAccountNameRoute",
            "/accounts/new/account-name", a + "/accounts/new/account-name", false);
        row("new password", make<NewAccountPasswordRoute>(), "NewAccountPasswordRoute",
            "/accounts/new/account-password", a + "/accounts/new/account-password", false);
        row("new confirm", make<NewAccountConfirmPasswordRoute>(), "NewAccountConfirmPasswordRoute",
            "/accounts/new/confirm-password", a + "/accounts/new/confirm-password", false);
        row("new connect", make<NewAccountConnectRoute>(), "NewAccountConnectRoute",
            "/accounts/new/connect", a + "/accounts/new/connect", false);
        row("new import", make<NewAccountImportRoute>(), "NewAccountImportRoute",
            "/accounts/new/import", a + "/accounts/new/import", false);
        row("all secrets", make<AllSecretsRoute>(), "AllSecretsRoute", "/all-secrets",
            a + "/all-secrets", true);
        row("favorites", make<FavoritesRoute>(), "FavoritesRoute", "/favorites", a + "/favorites",
            true);
        row("search", make<SearchRoute>(), "SearchRoute", "/search", a + "/search", true);
        // The id is normalised: given in upper case, it is written in lower case.
        row("folder, upper-case id", make<FolderRoute>(uuid(F.toUpper())), "FolderRoute",
            "/folders/" + F, a + "/folders/" + F, true);
        row("filter", make<FilterRoute>("note"), "FilterRoute", "/filter/note", a + "/filter/note",
            true);
        // The path carries the hash and then the readable name, so a tag location has two segments
        // after "tag".
        row("tag", make<TagRoute>("work"), "TagRoute", "/tag/" + workHash + "/work",
            a + "/tag/" + workHash + "/work", true);
        // The hash is computed here because this row is about encoding the name; the fixed value
        // for "work" covers the hash itself.
        const QString oddHash = TagRoute::hashOf("a b/c");
        row("tag with blank and slash", make<TagRoute>("a b/c"), "TagRoute",
            "/tag/" + oddHash + "/a%20b%2Fc", a + "/tag/" + oddHash + "/a%20b%2Fc", true);
        // Mind the order: the constructor takes the secret id before the folder id, while the URI
        // writes the folder first. Both are plain QUuids, so the compiler will not notice a swap.
        row("secret",
            make<SecretRoute>(Location::parse("/all-secrets"), uuid(S), std::nullopt, uuid(F)),
            "SecretRoute", "/all-secrets/view/" + F + "/" + S,
            a + "/all-secrets/view/" + F + "/" + S, true);
        // The list location has a query of its own. The view path is inserted before it, and
        // contactType is added after q, giving "/favorites/view/.../...?q=1&contactType=Kind.org".
        row("secret keeps the list's query",
            make<SecretRoute>(Location::parse("/favorites?q=1"), uuid(S), "Kind.org", uuid(F)),
            "SecretRoute", "/favorites/view/" + F + "/" + S + "?q=1&contactType=Kind.org",
            a + "/favorites/view/" + F + "/" + S + "?q=1&contactType=Kind.org", true);
        // Takes the same arguments as SecretRoute; what sets it apart in the URI is "edit=1",
        // which comes last.
        row("edit secret",
            make<EditSecretRoute>(Location::parse("/all-secrets"), uuid(S), "Kind.org", uuid(F)),
            "EditSecretRoute", "/all-secrets/view/" + F + "/" + S + "?contactType=Kind.org&edit=1",
            a + "/all-secrets/view/" + F + "/" + S + "?contactType=Kind.org&edit=1", true);
        row("transfers", make<TransfersRoute>(), "TransfersRoute", "/transfers", a + "/transfers",
            true);
        row("settings", make<SettingsRoute>(), "SettingsRoute", "/settings", a + "/settings", true);
        row("about", make<AboutRoute>(), "AboutRoute", "/settings/about", a + "/settings/about",
            true);
        row("contact", make<ContactRoute>(), "ContactRoute", "/settings/contact",
            a + "/settings/contact", true);
        row("update", make<SoftwareUpdateRoute>(), "SoftwareUpdateRoute", "/settings/update",
            a + "/settings/update", true);
        row("shortcut menu", make<ShortcutMenuRoute>(), "ShortcutMenuRoute",
            "/settings/shortcut-menu", a + "/settings/shortcut-menu", true);
        row("theme", make<ThemeRoute>(), "ThemeRoute", "/settings/theme", a + "/settings/theme",
            true);
        row("language", make<LanguageRoute>(), "LanguageRoute", "/settings/language",
            a + "/settings/language", true);
        row("authentication", make<SecurityAuthenticationRoute>(), "SecurityAuthenticationRoute",
            "/settings/security/authentication", a + "/settings/security/authentication", true);
        row("password check", make<SecurityPasswordCheckRoute>(), "SecurityPasswordCheckRoute",
            "/settings/security/password-check", a + "/settings/security/password-check", true);
        row("auto lock", make<SecurityAutoLockRoute>(), "SecurityAutoLockRoute",
            "/settings/security/auto-lock", a + "/settings/security/auto-lock", true);
        row("report", make<SecurityReportRoute>(), "SecurityReportRoute",
            "/settings/security/report", a + "/settings/security/report", true);
        row("authenticator", make<SecurityAuthenticatorRoute>(), "SecurityAuthenticatorRoute",
            "/settings/security/authenticator", a + "/settings/security/authenticator", true);
        row("clipboard", make<SecurityClipboardRoute>(), "SecurityClipboardRoute",
            "/settings/security/clipboard", a + "/settings/security/clipboard", true);
        row("manage", make<AccountManageRoute>(), "AccountManageRoute", "/settings/account/manage",
            a + "/settings/account/manage", true);
        row("account report", make<AccountReportRoute>(), "AccountReportRoute",
            "/settings/account/manage/report", a + "/settings/account/manage/report", true);
        row("servers", make<AccountServersRoute>(), "AccountServersRoute",
            "/settings/account/servers", a + "/settings/account/servers", true);
        // The whole server URL is one path segment, so each of its slashes becomes %2F while the
        // colon stays. The URL's own trailing slash is encoded as well and so does not become a
        // trailing slash of the location.
        row("one server, its slashes encoded",
            make<AccountServersRoute>(QStringLiteral("https://example.com/dav/")),
            "AccountServersRoute", "/settings/account/servers/https:%2F%2Fexample.com%2Fdav%2F",
            a + "/settings/account/servers/https:%2F%2Fexample.com%2Fdav%2F", true);
        row("devices", make<AccountDevicesRoute>(), "AccountDevicesRoute",
            "/settings/account/devices", a + "/settings/account/devices", true);
        row("one device", make<AccountDevicesRoute>(QStringLiteral("d1")), "AccountDevicesRoute",
            "/settings/account/devices/d1", a + "/settings/account/devices/d1", true);
        row("folders", make<AccountFoldersRoute>(), "AccountFoldersRoute",
            "/settings/account/folders", a + "/settings/account/folders", true);
        row("one folder", make<AccountFoldersRoute>(uuid(F)), "AccountFoldersRoute",
            "/settings/account/folders/" + F, a + "/settings/account/folders/" + F, true);
        row("folder events", make<AccountFoldersRoute>(uuid(F), QStringLiteral("events")),
            "AccountFoldersRoute", "/settings/account/folders/" + F + "/events",
            a + "/settings/account/folders/" + F + "/events", true);
        // The sub-page has its place after the folder id. Without an id there is nothing for it to
        // follow, and the route falls back to the plain folder list.
        row("sub-page without folder ignored",
            make<AccountFoldersRoute>(std::nullopt, QStringLiteral("events")),
            "AccountFoldersRoute", "/settings/account/folders", a + "/settings/account/folders",
            true);
        row("app logs", make<LogsAppRoute>(), "LogsAppRoute", "/settings/logs/app",
            a + "/settings/logs/app", true);
        row("audit logs", make<LogsAuditRoute>(), "LogsAuditRoute", "/settings/logs/audit",
            a + "/settings/logs/audit", true);
    }
    void routeUrisAndAppLinks() {
        QFETCH(AppRoutePtr, route);
        QFETCH(QString, className);
        QFETCH(QString, uri);
        QFETCH(QString, appLink);
        QFETCH(bool, signedIn);
        QCOMPARE(route->className(), className);
        QCOMPARE(route->uri().toString(), uri);
        // Only the address shows up in the expected link; the account's name does not.
        QCOMPARE(route->appLink(AccountInfo{"0xab", "Alice"}), appLink);
        QCOMPARE(route->requiresSignIn(), signedIn);
        // The match has to repeat what the route says about itself, so that code working with a
        // RouteMatch sees the same name and the same sign-in rule.
        const RouteMatch match = route->routeMatch();
        QCOMPARE(match.name, className);
        QCOMPARE(match.requiresAccount, signedIn);
        // Every location a route writes reads back as an equal route.
        if (className != QStringLiteral("SecretRoute") || !uri.contains(u'?')) {
            // Equal means here the same class and the same written URI. One row is left out, the
            // secret under "/favorites?q=1": it is the only SecretRoute row whose URI has a query.
            // The EditSecretRoute row has one too and does take part.
            const AppRoutePtr back = parseLocation(uri);
            QCOMPARE(back->className(), className);
            QCOMPARE(back->uri().toString(), uri);
        }
    }

    void tagHashesTellNamesApart() {
        QCOMPARE(TagRoute("work").tagHash(), workHash);
        // These differ only in the high byte of one unit.
        QVERIFY(TagRoute(QStringLiteral("\u0100")).tagHash() !=
                TagRoute(QStringLiteral("\u0200")).tagHash());
        // The counterpart outside Latin-1: the words differ in one letter, U+0442 against U+0446,
        // where the high byte is the same and the low byte differs. A conversion to Latin-1 would
        // lose both letters.
        QVERIFY(TagRoute(QStringLiteral("работа")).tagHash() !=
                TagRoute(QStringLiteral("рабоца")).tagHash());
    }

    // A list counts as selected for its own pages and for what is opened below it, but not for a
    // sibling with another id, type or hash.
    void selection_data() {
        QTest::addColumn<AppRoutePtr>("route");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("selected");
        QTest::newRow("settings page") << make<SettingsRoute>() << "/settings/theme" << true;
        QTest::newRow("settings elsewhere") << make<SettingsRoute>() << "/all-secrets" << false;
        QTest::newRow("all secrets viewing")
            << make<AllSecretsRoute>() << "/all-secrets/view/" + F + "/" + S << true;
        // The secret's location under a folder names the folder once, in the list part, so the
        // path goes straight from "view" to the secret id.
        QTest::newRow("folder viewing its secret")
            << make<FolderRoute>(uuid(F)) << "/folders/" + F + "/view/" + S << true;
        QTest::newRow("another folder") << make<FolderRoute>(uuid(F)) << "/folders/" + G << false;
        QTest::newRow("another filter") << make<FilterRoute>("note") << "/filter/login" << false;
        QTest::newRow("tag by its hash")
            << make<TagRoute>("work") << "/tag/" + workHash + "/work/view/" + F + "/" + S << true;
        // The name matches but the hash does not, and the hash decides. parseLocation() differs
        // here: it accepts any hash and works from the name.
        QTest::newRow("tag, other hash") << make<TagRoute>("work") << "/tag/H/work" << false;
        // Text that is no location, here for lack of the leading slash, gives false and must not
        // throw.
        QTest::newRow("not a location") << make<AllSecretsRoute>() << "all-secrets" << false;
    }
    void selection() {
        QFETCH(AppRoutePtr, route);
        QFETCH(QString, location);
        QFETCH(bool, selected);
        QCOMPARE(route->isSelected(location), selected);
    }

    void secretsUnderLists() {
        const FolderRoute folder(uuid(F));
        // Without a folder argument the secret belongs to the folder being listed, and the URI
        // does not repeat its id after "view".
        QCOMPARE(folder.viewSecretRouteWithMeta(uuid(S)).uri().toString(),
                 "/folders/" + F + "/view/" + S);
        // A secret of another folder moves the list to that folder.
        QCOMPARE(folder.viewSecretRouteWithMeta(uuid(S), uuid(G)).uri().toString(),
                 "/folders/" + G + "/view/" + S);

        // Lists that are not a folder need the folder id in the path, since their own location
        // does not tell where the secret lives. The kind from the extra fields becomes the
        // contactType value, written with its "Kind." prefix.
        const SecretRoute org =
            AllSecretsRoute().viewSecretRouteWithMeta(uuid(S), uuid(F), ExtraFields{Kind::org});
        QCOMPARE(org.uri().toString(),
                 "/all-secrets/view/" + F + "/" + S + "?contactType=Kind.org");
        // editable() keeps the list, the ids and the contact type and adds "edit=1" behind them.
        QCOMPARE(org.editable().uri().toString(),
                 "/all-secrets/view/" + F + "/" + S + "?contactType=Kind.org&edit=1");
        // Extra fields without a kind add nothing.
        QCOMPARE(TagRoute("work")
                     .viewSecretRouteWithMeta(uuid(S), uuid(F), ExtraFields{})
                     .uri()
                     .toString(),
                 "/tag/" + workHash + "/work/view/" + F + "/" + S);
    }

    void newSecretLocations() {
        // The path word is not always the enumerator's name: SecretType::account is written as
        // "login".
        QCOMPARE(AllSecretsRoute().newSecretLocation(SecretType::account).toString(),
                 QStringLiteral("/all-secrets/new/login"));
        // Here the kind is written bare, "group", unlike the "Kind.org" form used when viewing a
        // secret. Code reading contactType has to know which of the two locations it has.
        QCOMPARE(
            FolderRoute(uuid(F)).newSecretLocation(SecretType::contact, Kind::group).toString(),
            "/folders/" + F + "/new/contact?contactType=group");
        // The route's query stays in front.
        QCOMPARE(LoginRoute("a", false, true).newSecretLocation(SecretType::note).toString(),
                 QStringLiteral("/accounts/a/new/note?signout=1"));
        // Not every secret type can be created through a location; for this one the call throws
        // instead of returning a path that leads nowhere.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 AllSecretsRoute().newSecretLocation(SecretType::age));
    }

    // With preferContext false a location gives the exact page, with a strict reading of its
    // query. With true, a location below a list gives that list, and the written URI ends at the
    // list.
    void parseLocationForms_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("preferContext");
        QTest::addColumn<QString>("className"); // empty: fails
        QTest::addColumn<QString>("uri");

        const auto ok = [](const char *name, const QString &location, bool prefer,
                           const char *className, const QString &uri) {
            QTest::newRow(name) << location << prefer << QString::fromLatin1(className) << uri;
        };
        // Leaves the class name empty, which the test takes as the sign that parsing must fail. An
        // ok row must therefore always give a class name.
        const auto fails = [](const char *name, const QString &location, bool prefer = false) {
            QTest::newRow(name) << location << prefer << QString() << QString();
        };
        // The tail shared by the lists that name the folder after "view". Folder lists leave the
        // folder id out and spell their tail in their own rows.
        const QString view = "/view/" + F + "/" + S;
        ok("root", "/", false, "RootRoute", "/");
        ok("accounts", "/accounts", false, "AccountsRoute", "/accounts");
        // For the flag it is enough that the key is there: "?signout" and "?signout=" both count
        // as set, and the route writes them back as "signout=1".
        ok("sign-in with signout", "/accounts/alice?signout", false, "LoginRoute",
           "/accounts/alice?signout=1");
        ok("sign-in, flags in any order", "/accounts/alice?configurePreferences=1&signout=", false,
           "LoginRoute", "/accounts/alice?signout=1&configurePreferences=1");
        ok("new account", "/accounts/new", false, "NewAccountRoute", "/accounts/new");
        ok("new account import", "/accounts/new/import", false, "NewAccountImportRoute",
           "/accounts/new/import");
        fails("unknown new-account step", "/accounts/new/unknown");
        fails("three account segments", "/accounts/alice/x");
        ok("error", "/error", false, "ErrorRoute", "/error");
        // Pages that take no parameters refuse a query instead of dropping it; the same holds
        // below for /settings, /all-secrets and the plain server list.
        fails("error with a query", "/error?x=1");
        ok("transfers", "/transfers", false, "TransfersRoute", "/transfers");
        ok("settings", "/settings", false, "SettingsRoute", "/settings");
        fails("settings with a query", "/settings?tab=1");
        ok("report", "/settings/security/report", false, "SecurityReportRoute",
           "/settings/security/report");
        ok("servers", "/settings/account/servers", false, "AccountServersRoute",
           "/settings/account/servers");
        // The encoded slashes keep the URL within the fourth segment. With bare slashes the path
        // would have more segments.
        ok("one server", "/settings/account/servers/https:%2F%2Fa.example%2Fdav", false,
           "AccountServersRoute", "/settings/account/servers/https:%2F%2Fa.example%2Fdav");
        fails("servers with a query and no server", "/settings/account/servers?x=1");
        ok("one device", "/settings/account/devices/d1", false, "AccountDevicesRoute",
           "/settings/account/devices/d1");
        ok("folder events", "/settings/account/folders/" + F + "/events", false,
           "AccountFoldersRoute", "/settings/account/folders/" + F + "/events");
        // The sub-page is the last segment allowed: settings, account, folders, the id and
        // "events" make five, and "x" would be the sixth.
        fails("six folder segments", "/settings/account/folders/" + F + "/events/x");
        ok("app logs", "/settings/logs/app", false, "LogsAppRoute", "/settings/logs/app");
        fails("unknown settings page", "/settings/nothing");
        ok("all secrets", "/all-secrets", false, "AllSecretsRoute", "/all-secrets");
        fails("all secrets with a query", "/all-secrets?x=1");
        // The same text as the row above, which fails. When only the surrounding list is asked
        // for, the query does not matter and is absent from the result.
        ok("all secrets with a query, context", "/all-secrets?x=1", true, "AllSecretsRoute",
           "/all-secrets");
        ok("secret", "/all-secrets" + view, false, "SecretRoute", "/all-secrets" + view);
        ok("edit secret", "/all-secrets" + view + "?edit=1", false, "EditSecretRoute",
           "/all-secrets" + view + "?edit=1");
        ok("contact secret", "/favorites" + view + "?contactType=Kind.org", false, "SecretRoute",
           "/favorites" + view + "?contactType=Kind.org");
        // Both ids are parsed as UUIDs and written again, so they come back in lower case and
        // different spellings lead to one URI.
        ok("secret, upper-case ids", "/search/view/" + F.toUpper() + "/" + S.toUpper(), false,
           "SecretRoute", "/search" + view);
        ok("secret under search, context", "/search" + view, true, "SearchRoute", "/search");
        fails("secret lacking its id", "/all-secrets/view/" + F);
        fails("secret id not a UUID", "/all-secrets/view/" + F + "/x");
        // List names are compared as whole segments. A plain startsWith() on the text would take
        // this for /all-secrets.
        fails("list name as a prefix only", "/all-secretsx");
        ok("folder", "/folders/" + F, false, "FolderRoute", "/folders/" + F);
        ok("folder secret", "/folders/" + F + "/view/" + S, false, "SecretRoute",
           "/folders/" + F + "/view/" + S);
        ok("folder secret, context", "/folders/" + F + "/view/" + S, true, "FolderRoute",
           "/folders/" + F);
        // No route object exists for the bare path, although the route tree has a "/folders" node,
        // as matching_data() shows. The two tables answer different questions and need not agree.
        fails("bare folders", "/folders");
        fails("folder id not a UUID", "/folders/abc");
        ok("filter", "/filter/note", false, "FilterRoute", "/filter/note");
        ok("filter secret", "/filter/note" + view, false, "SecretRoute", "/filter/note" + view);
        ok("filter secret, context", "/filter/note" + view, true, "FilterRoute", "/filter/note");
        // The hash segment may hold any text, here "H". The route is built from the name "work"
        // and computes the hash anew, so the written URI differs from the input.
        ok("tag, hash not read", "/tag/H/work", false, "TagRoute", "/tag/" + workHash + "/work");
        ok("tag secret", "/tag/H/work" + view, false, "SecretRoute",
           "/tag/" + workHash + "/work" + view);
        ok("tag secret, context", "/tag/H/work" + view, true, "TagRoute",
           "/tag/" + workHash + "/work");
        fails("tag without its name", "/tag/H");
        fails("nowhere", "/nowhere");
        // Fails already while the Location is read, yet must produce the same message as a
        // well-formed path without a route.
        fails("bad encoding", "/tag/H/%zz");
    }
    void parseLocationForms() {
        QFETCH(QString, location);
        QFETCH(bool, preferContext);
        QFETCH(QString, className);
        QFETCH(QString, uri);
        if (className.isEmpty()) {
            // Written as try and catch because the message is checked as well as the type. It must
            // quote the location exactly as it was passed in, before any decoding or normalising.
            try {
                parseLocation(location, preferContext);
                QFAIL("the location was parsed");
            } catch (const RouteParseError &error) {
                QCOMPARE(QString::fromStdString(error.what()),
                         "could not parse URI '" + location + "' to a route");
            }
            // Rows that must fail end here; going on would parse the same text again, outside the
            // try block.
            return;
        }
        const AppRoutePtr route = parseLocation(location, preferContext);
        QCOMPARE(route->className(), className);
        QCOMPARE(route->uri().toString(), uri);
    }

    void parsedSecretFields() {
        const AppRoutePtr route = parseLocation("/tag/H/work/view/" + F + "/" + S);
        // parseLocation() returns the base pointer, so reaching the secret's own accessors takes a
        // cast. The check after it ends the test on a null result before anything is dereferenced.
        const auto *secret = dynamic_cast<const SecretRoute *>(route.get());
        QVERIFY(secret);
        QCOMPARE(secret->folderId(), uuid(F));
        QCOMPARE(secret->secretId(), uuid(S));
        // The list location holds the computed hash, not the "H" from the text, because it equals
        // the URI of a TagRoute made from the name alone.
        QCOMPARE(secret->listLocation(), TagRoute("work").uri());
        // The id was given in upper case and the parameter must hold the lower-case form, so code
        // comparing parameters as strings can rely on one spelling.
        const RouteMatch folder = parseLocation("/folders/" + F.toUpper(), false)->routeMatch();
        QCOMPARE(folder.parameters.value("vaultId"), F);
        QCOMPARE(parseLocation("/tag/H/work")->routeMatch().parameters.value("tagName"),
                 QStringLiteral("work"));
    }

    void theTableHasEveryPath() {
        const QStringList paths = RouteTree::paths();
        // Adding or removing a path in the tree means changing this number and the one below.
        QCOMPARE(paths.size(), 58);
        // Turning the list into a set drops repeats, so an equal size proves that no path is
        // listed twice.
        QCOMPARE(QSet<QString>(paths.begin(), paths.end()).size(), 58);
        // A sample across the tree, with parameter paths among the fixed ones. The path is passed
        // as the message, so a failure names the one that is absent.
        for (const char *path :
             {"/", "/error", "/launch", "/accounts/:address", "/accounts/new/confirm-password",
              "/folders", "/folders/:vaultId/view/:secretId", "/filter/:typeName/new/:typeName",
              "/tag/:tagHash/:tagName/view/:vaultId/:secretId", "/transfers",
              "/settings/account/folders/:vaultId/events", "/settings/logs/audit"})
            QVERIFY2(paths.contains(QString::fromLatin1(path)), path);
    }

    // The leaf column is the full path pattern that must win, and the parameters column lists the
    // captured values as sorted key=value pairs joined by "&".
    void matching_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("leaf"); // empty: nothing matches
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parameters");

        QTest::newRow("root") << "/"
                              << "/"
                              << ""
                              << "";
        QTest::newRow("launch") << "/launch"
                                << "/launch"
                                << ""
                                << "";
        // "/accounts/:address" would fit this text as well, with address=new. The literal has to
        // win, and the empty parameter cell proves that nothing was captured.
        QTest::newRow("literal before parameter") << "/accounts/new"
                                                  << "/accounts/new"
                                                  << ""
                                                  << "";
        // The query takes no part in matching and does not appear among the path parameters.
        QTest::newRow("account") << "/accounts/alice?signout=1"
                                 << "/accounts/:address"
                                 << ""
                                 << "address=alice";
        // The pattern uses :typeName twice, capturing "note" and then "login". Both go under one
        // key, and the later value replaces the earlier.
        QTest::newRow("a deeper parameter wins") << "/filter/note/new/login"
                                                 << "/filter/:typeName/new/:typeName"
                                                 << "filter/new-secret"
                                                 << "typeName=login";
        QTest::newRow("bare folders") << "/folders"
                                      << "/folders"
                                      << ""
                                      << "";
        // F and S are plain letters here, not the constants above. The matcher captures any text,
        // whereas parseLocation() refuses an id that is not a UUID.
        QTest::newRow("folder secret") << "/folders/F/view/S"
                                       << "/folders/:vaultId/view/:secretId"
                                       << "folder/view-secret"
                                       << "secretId=S&vaultId=F";
        QTest::newRow("tag list") << "/tag/H/work"
                                  << "/tag/:tagHash/:tagName"
                                  << "tag"
                                  << "tagHash=H&tagName=work";
        QTest::newRow("server with slashes") << "/settings/account/servers/https:%2F%2Fa%2Fb"
                                             << "/settings/account/servers/:url"
                                             << ""
                                             << "url=https://a/b";
        QTest::newRow("folder events") << "/settings/account/folders/F/events"
                                       << "/settings/account/folders/:vaultId/events"
                                       << ""
                                       << "vaultId=F";
        // Matching goes by segments, so the trailing slash, which Location does keep, makes no
        // difference.
        QTest::newRow("trailing slash") << "/settings/theme/"
                                        << "/settings/theme"
                                        << ""
                                        << "";
        QTest::newRow("nowhere") << "/nowhere"
                                 << ""
                                 << ""
                                 << "";
        // The whole path has to be used up. "/launch" fits the start, but the left-over "x" makes
        // it no match.
        QTest::newRow("too deep") << "/launch/x"
                                  << ""
                                  << ""
                                  << "";
        // The path stops between two patterns, and the matcher does not fall back to the list
        // "/all-secrets".
        QTest::newRow("view lacking its secret") << "/all-secrets/view/F"
                                                 << ""
                                                 << ""
                                                 << "";
    }
    void matching() {
        QFETCH(QString, location);
        QFETCH(QString, leaf);
        QFETCH(QString, name);
        QFETCH(QString, parameters);
        const RouterState state = RouteMatcher::match(Location::parse(location));
        // A failed match must leave the chain empty, not filled with the nodes that fitted before
        // the path went wrong.
        if (leaf.isEmpty()) {
            QVERIFY(!state.isMatched());
            QVERIFY(state.matches.empty());
            return;
        }
        QVERIFY(state.isMatched());
        QCOMPARE(state.leaf()->id, leaf);
        QCOMPARE(state.name(), name);
        QStringList pairs;
        for (auto it = state.pathParameters.cbegin(); it != state.pathParameters.cend(); ++it)
            pairs.append(it.key() + u'=' + it.value());
        // Sorting makes the comparison independent of the order in which the container yields its
        // keys. For "/folders/F/view/S" the vaultId comes first in the path, but the expected text
        // starts with secretId.
        pairs.sort();
        QCOMPARE(pairs.join(u'&'), parameters);
    }

    void accountBranchesInOrder() {
        const RouterState state = RouteMatcher::match(Location::parse("/settings"));
        // The chain runs from the outermost node inwards: first the account shell, then the
        // branch, with the page last. Shells and branches have prefixed ids, while the leaf ids in
        // matching_data() are path patterns.
        QCOMPARE(state.matches.front().node->id, QStringLiteral("shell:account"));
        QCOMPARE(state.matches.at(1).node->id, QStringLiteral("branch:settings"));
        const RouteNode &account = *state.matches.front().node;
        QStringList branches;
        for (const RouteNode &branch : account.children)
            branches.append(branch.name);
        // Compares order as well as content, so moving a branch in the tree without moving it in
        // accountBranches(), or the reverse, fails here.
        QCOMPARE(branches, RouteTree::accountBranches());
    }
};

// The class is defined in a .cpp file, so its moc output has to be included after it, as the last
// line does; otherwise the meta-object through which Qt Test finds the slots would be undefined.
TVM_TEST_GUILESS_MAIN(RoutesTest)

} // namespace tst_routes
#include "tst_routes.moc"
