/*
 * Turns the text of a location into the route object it names. The text is read once into a
 * Location, from which the whole text and the path segments are taken; parse() then tries one kind
 * of location after another. Inside the parser a null route means that no form fitted, and parse()
 * turns that into a RouteParseError, while a segment that is missing or malformed throws at once.
 * With preferContext the list reader stops at the list and leaves a secret's segments unread.
 */
#include "navigation/ParseLocation.h"

#include "model/ports/RouteParseError.h"
#include "navigation/AccountDevicesRoute.h"
#include "navigation/AccountFoldersRoute.h"
#include "navigation/AccountServersRoute.h"
#include "navigation/EditSecretRoute.h"
#include "navigation/FilterRoute.h"
#include "navigation/FixedRoutes.h"
#include "navigation/FolderRoute.h"
#include "navigation/LoginRoute.h"
#include "navigation/TagRoute.h"

#include <functional>
#include <utility>

namespace {

using Factory = std::function<AppRoutePtr()>;

// Pairs the text that a default-built route prints with a function that makes the route. As the
// key comes from the route itself, a change to its uri needs no change here.
template <typename Route> std::pair<QString, Factory> fixed() {
    return {Route().uri().toString(), [] { return std::make_shared<Route>(); }};
}

// The locations that name one route each, compared with the whole text.
const QList<std::pair<QString, Factory>> &newAccountForms() {
    // Built on the first call and kept, so the routes are not printed anew for each lookup.
    static const QList<std::pair<QString, Factory>> forms{
        fixed<NewAccountRoute>(),
        fixed<NewAccountCreateRoute>(),
        fixed<NewAccountNameRoute>(),
        fixed<NewAccountPasswordRoute>(),
        fixed<NewAccountConfirmPasswordRoute>(),
        fixed<NewAccountConnectRoute>(),
        fixed<NewAccountImportRoute>(),
    };
    return forms;
}

const QList<std::pair<QString, Factory>> &settingsForms() {
    static const QList<std::pair<QString, Factory>> forms{
        fixed<SettingsRoute>(),
        fixed<AboutRoute>(),
        fixed<ContactRoute>(),
        fixed<SoftwareUpdateRoute>(),
        fixed<ShortcutMenuRoute>(),
        fixed<ThemeRoute>(),
        fixed<LanguageRoute>(),
        fixed<SecurityAuthenticationRoute>(),
        fixed<SecurityPasswordCheckRoute>(),
        fixed<SecurityAutoLockRoute>(),
        fixed<SecurityAuthenticatorRoute>(),
        fixed<SecurityReportRoute>(),
        fixed<SecurityClipboardRoute>(),
        fixed<AccountManageRoute>(),
        fixed<AccountReportRoute>(),
    };
    return forms;
}

const QList<std::pair<QString, Factory>> &logForms() {
    static const QList<std::pair<QString, Factory>> forms{fixed<LogsAppRoute>(),
                                                          fixed<LogsAuditRoute>()};
    return forms;
}

// Answers null rather than throwing when no form has exactly this text, so that a caller can go on
// to other forms.
AppRoutePtr findForm(const QList<std::pair<QString, Factory>> &forms, const QString &text) {
    for (const auto &[formText, make] : forms) {
        if (formText == text)
            return make();
    }
    return nullptr;
}

class Parser {
public:
    // Members are initialised in the order of their declaration: the text and the segments are
    // taken from the location, so it must stay declared before them. _original is only a
    // reference, and its string must outlive the parser.
    Parser(const QString &original, bool preferContext)
        : _original(original), _preferContext(preferContext), _location(read(original)),
          _text(_location.toString()), _segments(_location.segments()) {}

    AppRoutePtr parse() const;

private:
    // Text that is no location at all is reported with the same exception as a location of unknown
    // form, so callers have one type to catch.
    static Location read(const QString &original) {
        try {
            return Location::parse(original);
        } catch (const Location::Invalid &) {
            throw RouteParseError(original);
        }
    }

    [[noreturn]] void fail() const { throw RouteParseError(_original); }

    // Checks the upper bound, so the readers below may ask for a segment without counting first.
    QString segment(qsizetype index) const {
        if (index >= _segments.size())
            fail();
        return _segments.at(index);
    }

    // An id segment: a UUID in its canonical form, any letter case.
    QUuid id(qsizetype index) const {
        const QString text = segment(index);
        const QUuid uuid = QUuid::fromString(text);
        // fromString answers the null UUID for text it cannot read, but also for the valid text of
        // zeros, so a null result passes only when the text is that one. The length of 36 shuts
        // out the braced form, which has 38 characters.
        if (text.size() != 36 || text.startsWith(u'{') ||
            (uuid.isNull() && text != QUuid().toString(QUuid::WithoutBraces)))
            fail();
        return uuid;
    }

    bool startsWith(const QString &first, const QString &second = {}) const {
        if (_segments.isEmpty() || _segments.first() != first)
            return false;
        return second.isEmpty() || (_segments.size() > 1 && _segments.at(1) == second);
    }

    // A secret under a list, opened for editing when the query says so.
    AppRoutePtr secret(Location list, const QUuid &secretId, std::optional<QUuid> folderId) const {
        SecretRoute route(std::move(list), secretId,
                          _location.queryValue(QStringLiteral("contactType")), folderId);
        // Only the presence of the key counts, not its value.
        if (_location.hasQueryKey(QStringLiteral("edit")))
            return std::make_shared<EditSecretRoute>(route.editable());
        return std::make_shared<SecretRoute>(std::move(route));
    }

    AppRoutePtr accounts() const;
    AppRoutePtr settings() const;
    AppRoutePtr lists() const;

    const QString &_original;
    bool _preferContext;
    Location _location;
    QString _text;
    QStringList _segments;
};

AppRoutePtr Parser::accounts() const {
    if (_segments.size() == 1)
        return std::make_shared<AccountsRoute>();
    // Tested before the two-segment case, so that "new" is not taken for the address of an
    // account.
    if (_segments.at(1) == QStringLiteral("new"))
        return findForm(newAccountForms(), _text);
    if (_segments.size() == 2) {
        return std::make_shared<LoginRoute>(
            _segments.at(1), _location.hasQueryKey(QStringLiteral("configurePreferences")),
            _location.hasQueryKey(QStringLiteral("signout")));
    }
    return nullptr;
}

AppRoutePtr Parser::settings() const {
    if (AppRoutePtr route = findForm(settingsForms(), _text))
        return route;
    const QString account = QStringLiteral("account");
    if (_segments.size() >= 3 && _segments.at(1) == account) {
        const QString &area = _segments.at(2);
        // The route without an argument needs the plain path. Otherwise segment 3 is read:
        // "/settings/account/servers/a" passes "a" on, while the same path ending in "servers?x"
        // has no segment 3 and throws.
        const bool bare =
            _segments.size() == 3 && _location.query().isEmpty() && !_location.hasTrailingSlash();
        if (area == QStringLiteral("servers")) {
            if (bare)
                return std::make_shared<AccountServersRoute>();
            return std::make_shared<AccountServersRoute>(segment(3));
        }
        if (area == QStringLiteral("devices")) {
            if (bare)
                return std::make_shared<AccountDevicesRoute>();
            return std::make_shared<AccountDevicesRoute>(segment(3));
        }
        if (area == QStringLiteral("folders")) {
            if (bare)
                return std::make_shared<AccountFoldersRoute>();
            // Servers and devices ignore what follows segment 3; folders accept four or five
            // segments, and other lengths go on to the log forms.
            if (_segments.size() == 4)
                return std::make_shared<AccountFoldersRoute>(id(3));
            if (_segments.size() == 5)
                return std::make_shared<AccountFoldersRoute>(id(3), _segments.at(4));
        }
    }
    return findForm(logForms(), _text);
}

AppRoutePtr Parser::lists() const {
    const QString &first = _segments.first();
    if (first == QStringLiteral("all-secrets") || first == QStringLiteral("favorites") ||
        first == QStringLiteral("search")) {
        const Location list({first});
        if (_text == list.toString() || _preferContext) {
            if (first == QStringLiteral("all-secrets"))
                return std::make_shared<AllSecretsRoute>();
            if (first == QStringLiteral("favorites"))
                return std::make_shared<FavoritesRoute>();
            return std::make_shared<SearchRoute>();
        }
        // Segments 2 and 3 are the folder and the secret, as in "/all-secrets/view/F/S"; segment 1
        // is not compared. A text that is not the list's own and is too short for both ids throws
        // here.
        return secret(list, id(3), id(2));
    }
    if (first == QStringLiteral("folders")) {
        auto folder = std::make_shared<FolderRoute>(id(1));
        if (_segments.size() <= 2 || _preferContext)
            return folder;
        // The list's own path names the folder already, so just the secret is read, segment 3 of
        // "/folders/F/view/S".
        return secret(folder->uri(), id(3), std::nullopt);
    }
    if (first == QStringLiteral("filter")) {
        auto filter = std::make_shared<FilterRoute>(segment(1));
        if (_segments.size() <= 2 || _preferContext)
            return filter;
        // The filter's argument moves both ids one place on: in "/filter/T/view/F/S" they are
        // segments 3 and 4.
        return secret(filter->uri(), id(4), id(3));
    }
    if (first == QStringLiteral("tag") && _segments.size() >= 3) {
        // The hash segment is not read: the name decides.
        auto tag = std::make_shared<TagRoute>(_segments.at(2));
        // A secret needs six segments, "/tag/H/N/view/F/S". A shorter text answers the tag itself,
        // whereas a filter with three or four segments throws.
        if (_segments.size() < 6 || _preferContext)
            return tag;
        return secret(tag->uri(), id(5), id(4));
    }
    return nullptr;
}

AppRoutePtr Parser::parse() const {
    if (_text == QStringLiteral("/"))
        return std::make_shared<RootRoute>();
    // lists() takes the first segment without asking whether there is one, so an empty path has to
    // end here.
    if (_segments.isEmpty())
        fail();
    if (startsWith(QStringLiteral("accounts"))) {
        if (AppRoutePtr route = accounts())
            return route;
        fail();
    }
    if (_text == ErrorRoute().uri().toString())
        return std::make_shared<ErrorRoute>();
    if (_text == TransfersRoute().uri().toString())
        return std::make_shared<TransfersRoute>();
    if (startsWith(QStringLiteral("settings"))) {
        if (AppRoutePtr route = settings())
            return route;
        fail();
    }
    if (AppRoutePtr route = lists())
        return route;
    fail();
}

} // namespace

// The parser is a temporary that lives until parse() returns, so its reference to the argument
// stays valid.
AppRoutePtr parseLocation(const QString &location, bool preferContext) {
    return Parser(location, preferContext).parse();
}

QString listLocationOf(const QString &location) {
    try {
        // A location that lies under no list comes back as the location of its own route.
        return parseLocation(location, true)->uri().toString();
    } catch (const std::exception &) {
        return QStringLiteral("/");
    }
}
