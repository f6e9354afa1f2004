/*
 * Runs the steps that precede a navigation and, for the root location alone, picks the screen to
 * open. The choice depends first on whether an account is signed in, then on a waiting deep link,
 * then on the number of known accounts.
 */
#include "navigation/RootRedirect.h"

#include "icons/ContextMenuController.h"
#include "model/AccountNotifier.h"
#include "model/DeepLink.h"
#include "model/NavigationHistory.h"
#include "model/ports/BannerPresenter.h"
#include "navigation/FixedRoutes.h"
#include "navigation/LoginRoute.h"

#include <QUrl>

namespace {

QString targetOf(const AccountRedirect &redirect) {
    return redirect.routing.route.uri.toString(QUrl::FullyEncoded);
}

} // namespace

RootRedirect::RootRedirect(AccountNotifier &accounts, DeepLink &deepLink,
                           NavigationHistory &history, SignedInAccount signedIn)
    : _accounts(accounts), _deepLink(deepLink), _history(history), _signedIn(std::move(signedIn)) {}

std::optional<QString> RootRedirect::redirect(const QString &requested, const Location &location) {
    if (_banners)
        _banners->remove();
    ContextMenuController::instance().hide();
    // Recorded before the root check, so "/" enters the history as requested, not as the screen
    // chosen for it.
    _history.add(requested);
    if (!location.isRoot())
        return std::nullopt;
    return firstScreen(location);
}

std::optional<QString> RootRedirect::firstScreen(const Location &location) {
    // Calling an empty std::function would throw; without one, nobody counts as signed in.
    const std::optional<AccountInfo> signedIn = _signedIn ? _signedIn() : std::nullopt;
    if (!signedIn) {
        if (const std::optional<AccountRedirect> select = _deepLink.takeSelectAccountRedirect())
            return targetOf(*select);
        const bool signout = location.hasQueryKey(QStringLiteral("signout"));
        const QList<AccountInfo> &accounts = _accounts.list();
        if (accounts.isEmpty())
            return QStringLiteral("/launch");
        if (accounts.size() > 1)
            return AccountsRoute().uri().toString();
        // With exactly one account its login opens directly, and the signout mark of "/" is
        // carried along.
        return LoginRoute(accounts.first().address, false, signout).uri().toString();
    }
    const std::optional<AccountRedirect> signin = _deepLink.takeSigninRedirect();
    // A redirect meant for another account is passed over, and the list of all secrets opens
    // instead.
    if (signin && signin->account.address == signedIn->address)
        return targetOf(*signin);
    return AllSecretsRoute().uri().toString();
}
