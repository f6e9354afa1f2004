/*
 * Derives selection, navigation, links and new-secret locations from the virtual uri(), and adds
 * the class name and parameters for the model's view of the route. go() and goNewMethod() pass a
 * location as text to AppContext, so they need the main navigator to exist.
 */
#include "navigation/AppRoute.h"

#include "model/AppLinkHandler.h"
#include "model/SecretTypeConvert.h"
#include "navigation/AppContext.h"

#include <stdexcept>

// Compares position by position, so a path shorter than count matches only one that ends at the
// same place: with count 2, "a" equals "a" but not "a/b".
bool AppRoute::leadingSegmentsEqual(const Location &location, qsizetype count) const {
    const Location own = uri();
    const QStringList &mine = own.segments();
    const QStringList &theirs = location.segments();
    for (qsizetype i = 0; i < count; ++i) {
        // A missing segment only equals a missing one.
        const bool haveMine = i < mine.size();
        const bool haveTheirs = i < theirs.size();
        if (haveMine != haveTheirs)
            return false;
        if (haveMine && mine.at(i) != theirs.at(i))
            return false;
    }
    return true;
}

bool AppRoute::isSelected(const Location &location) const {
    return leadingSegmentsEqual(location, 1);
}

bool AppRoute::isSelected(const QString &location) const {
    // Text that does not parse selects no route.
    const std::optional<Location> parsed = Location::tryParse(location);
    return parsed && isSelected(*parsed);
}

void AppRoute::go() const {
    AppContext::go(uri().toString());
}

QString AppRoute::appLink(const AccountInfo &account) const {
    return AppLinkHandler::appLink(account.address, uri().toString());
}

Location AppRoute::newSecretLocation(SecretType type, std::optional<Kind> contactType) const {
    if (type == SecretType::age)
        throw std::invalid_argument("this secret type cannot be created");
    const Location route = uri();
    // The trailing slash makes "new/..." land below the route's last segment instead of replacing
    // it. The route's query is set again afterwards, since the relative text carries none.
    Location target =
        route.withTrailingSlash()
            .resolve(QStringLiteral("new/") +
                     Location::encodeSegment(SecretTypeConvert::toSecretTypeName(type)))
            .withQuery(route.query());
    if (contactType) {
        // A string_view need not end in a null character, so its size is passed along.
        const std::string_view kind = tvm::enumName(*contactType);
        target = target.withQueryValue(QStringLiteral("contactType"),
                                       QString::fromLatin1(kind.data(), qsizetype(kind.size())));
    }
    return target;
}

void AppRoute::goNewMethod(SecretType type, std::optional<Kind> contactType) const {
    AppContext::go(newSecretLocation(type, contactType).toString());
}

RouteMatch AppRoute::routeMatch() const {
    return RouteMatch{className(), QUrl(uri().toString()), parameters(), requiresSignIn()};
}
