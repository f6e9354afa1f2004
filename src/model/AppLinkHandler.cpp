/*
 * Turns an incoming link into navigation. parseAppLink stores the result, parsed or failed, in the
 * shared DeepLink, and handOverPending takes it out once the router's side is attached and ready,
 * which is why attach and navigatorReady call it too. handleAppLink then finds the route and the
 * account, and navigateAppLink chooses by sign-in state: go there directly, leave redirects in
 * DeepLink for the sign-in to follow, or ask before signing out.
 */
#include "model/AppLinkHandler.h"

#include "l10n/AppLocalizations.h"
#include "model/AccountNotifier.h"
#include "model/AppLinkHost.h"
#include "model/CoreLog.h"
#include "model/Detached.h"
#include "model/PathSegment.h"
#include "model/ports/AppNavigator.h"
#include "model/ports/DialogOpeners.h"
#include "model/ports/ToastPresenter.h"

#include <QPointer>
#include <QUrl>

AppLinkHandler::AppLinkHandler(DeepLink &deepLink, AccountNotifier &accounts, AppLinkHost &host,
                               QObject *parent)
    : QObject(parent), _deepLink(deepLink), _accounts(accounts), _host(host) {}

void AppLinkHandler::attach(AppNavigator *navigator, DialogOpeners *dialogs,
                            ToastPresenter *toast) {
    _navigator = navigator;
    _dialogs = dialogs;
    _toast = toast;
    handOverPending();
}

void AppLinkHandler::navigatorReady() {
    handOverPending();
}

bool AppLinkHandler::routerReady() const {
    return _navigator && _dialogs && _toast && _navigator->ready();
}

void AppLinkHandler::parseAppLink(const QString &incoming) {
    CoreLog::info(QStringLiteral("app link: ") + incoming);
    try {
        ParsedAppLink parsed = ParsedAppLink::parse(incoming);
        CoreLog::info(QStringLiteral("account uri: ") + parsed.location);
        _deepLink.setPending(std::move(parsed));
    } catch (...) {
        // A failure waits like a good link, because the toast that reports it may not be attached
        // yet.
        _deepLink.setPending(AppLinkParseFailure{incoming, std::current_exception()});
    }
    handOverPending();
}

bool AppLinkHandler::handOverPending() {
    // Readiness is checked before anything is taken, so a link that comes too early stays pending
    // for the next call.
    if (!routerReady() || !_deepLink.pending())
        return false;
    // Taken before it is handled, so that it is handled once and a link that
    // arrives during a confirmation is not lost with it.
    std::optional<DeepLink::Pending> pending = _deepLink.takePending();
    // Runs on its own, so the true returned below means that handling has started, not that it has
    // finished.
    detached(handleAppLink(std::move(*pending)), QStringLiteral("handle an app link"));
    return true;
}

void AppLinkHandler::showInvalidLink(const QString &uri) {
    CoreLog::warn(QStringLiteral("invalid app link URI: ") + uri);
    _toast->showErrorMessage(AppLocalizations::current().invalidAppLink());
}

QCoro::Task<void> AppLinkHandler::handleAppLink(DeepLink::Pending pending) {
    if (const auto *failure = std::get_if<AppLinkParseFailure>(&pending)) {
        showInvalidLink(failure->uri);
        co_return;
    }
    // The reference stays valid across the awaits below, since pending is a by-value parameter
    // kept in the coroutine's frame.
    const ParsedAppLink &parsed = std::get<ParsedAppLink>(pending);
    AppLinkRouting routing{parsed.uri, parsed.accountAddress, std::nullopt, {}};
    try {
        routing.route = _navigator->parseLocation(parsed.location);
    } catch (const std::exception &) {
        showInvalidLink(parsed.uri);
        co_return;
    }
    if (!routing.accountAddress) {
        co_await navigateAppLink(std::move(routing));
        co_return;
    }
    routing.account = _accounts.resolveAccount(*routing.accountAddress);
    if (!routing.account) {
        _toast->showErrorMessage(
            AppLocalizations::current().invalidAppLinkAccount(*routing.accountAddress));
        co_return;
    }
    // Copied out before the call, which moves routing away: reading routing.account among the same
    // arguments could find it already moved from.
    const AccountInfo account = *routing.account;
    co_await navigateAppLink(std::move(routing), account);
}

QCoro::Task<void> AppLinkHandler::navigateAppLink(AppLinkRouting routing,
                                                  std::optional<AccountInfo> account) {
    // The confirmation dialog can stay open for long, and this handler may be destroyed meanwhile;
    // self is tested before members are used again.
    const QPointer<AppLinkHandler> self(this);
    const bool needsAccount = routing.route.requiresAccount;
    if (needsAccount && !account) {
        showInvalidLink(routing.uri);
        co_return;
    }
    const std::optional<AccountInfo> signedIn = _host.signedInAccount();
    const bool otherAccount = account && signedIn && account->address != signedIn->address;

    _navigator->dismissAllDialogs();
    _navigator->closeDrawer();
    if (signedIn)
        _host.clearListSelection();

    const QString routePath = routing.route.uri.toString();
    if (!signedIn) {
        if (!account) {
            _navigator->go(routePath);
        } else if (needsAccount) {
            // Through the account's sign-in page, then on to the link's screen.
            const QString login = loginLocation(account->address);
            AppLinkRouting select{appLink(account->address, login), account->address, account,
                                  _navigator->parseLocation(login)};
            // Both redirects are in place before the navigation to the root, so whatever opens
            // there can already find them.
            _deepLink.setSelectAccountRedirect(AccountRedirect{std::move(select), *account});
            _deepLink.setSigninRedirect(AccountRedirect{routing, *account});
            _navigator->go(QStringLiteral("/"));
        }
        co_return;
    }
    // The link's account is already signed in, so no sign-out is needed, and a route that needs no
    // account leaves the person where they are.
    if (account && !otherAccount) {
        if (needsAccount)
            _navigator->go(routePath);
        co_return;
    }
    // A signed-out screen, or a screen of another account: only after the
    // person agrees to sign out.
    const bool confirmed = co_await _dialogs->openAppLinkNavigateDialog(QUrl(routing.uri));
    if (!confirmed || !self)
        co_return;
    if (otherAccount) {
        // Set before the sign-out, because signOut itself navigates to the sign-in page and the
        // redirect has to be waiting by then.
        _deepLink.setSigninRedirect(AccountRedirect{routing, *account});
        co_await _host.signOut(true, loginLocation(account->address));
    } else {
        co_await _host.signOut(true, routePath);
    }
}

QString AppLinkHandler::loginLocation(const QString &address) {
    return QStringLiteral("/accounts/") + encodePathSegment(address);
}

QString AppLinkHandler::appLink(const QString &address, const QString &location) {
    QString rest = location;
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    QString link = QStringLiteral("tvm:///accounts/") + encodePathSegment(address);
    // The root location adds no segment: its link ends with the account.
    if (!rest.isEmpty() && !rest.startsWith(u'?'))
        link += u'/';
    return link + rest;
}
