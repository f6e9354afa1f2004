#pragma once

#include "model/AppLinkRouting.h"
#include "model/DeepLink.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class AccountNotifier;
class AppLinkHost;
class AppNavigator;
class DialogOpeners;
class ToastPresenter;

// Follows incoming app links: takes each apart, keeps it until the router
// is ready, then navigates to its screen directly, through the sign-in of
// the link's account, or after the person confirms a sign-out.
class AppLinkHandler : public QObject {
    Q_OBJECT
public:
    AppLinkHandler(DeepLink &deepLink, AccountNotifier &accounts, AppLinkHost &host,
                   QObject *parent = nullptr);

    // The router's side, once it is built. Until the navigator is ready()
    // links wait in deepLink.
    void attach(AppNavigator *navigator, DialogOpeners *dialogs, ToastPresenter *toast);
    // The router tells that its navigator became ready: a waiting link is
    // handed over now.
    void navigatorReady();

    // One incoming link: parsed into deepLink's pending link, and handled at
    // once when the router is ready.
    void parseAppLink(const QString &incoming);
    // Handles the pending link when the router is ready; answers whether a
    // link was handed over.
    bool handOverPending();

    QCoro::Task<void> handleAppLink(DeepLink::Pending pending);
    QCoro::Task<void> navigateAppLink(AppLinkRouting routing,
                                      std::optional<AccountInfo> account = std::nullopt);

    // The sign-in location of an account ("/accounts/" and its address).
    static QString loginLocation(const QString &address);
    // The shareable link of a location inside an account.
    static QString appLink(const QString &address, const QString &location);

private:
    bool routerReady() const;
    void showInvalidLink(const QString &uri);

    DeepLink &_deepLink;
    AccountNotifier &_accounts;
    AppLinkHost &_host;
    AppNavigator *_navigator = nullptr;
    DialogOpeners *_dialogs = nullptr;
    ToastPresenter *_toast = nullptr;
};
