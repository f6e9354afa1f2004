#pragma once

#include "ffi/api/types/AccountInfo.h"
#include "navigation/Location.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AccountNotifier;
class BannerPresenter;
class DeepLink;
class NavigationHistory;

// The redirect that runs before every navigation: it tidies the screen
// (error banner and context menu), records the location in the history and,
// for "/", chooses the first screen. It never waits.
class RootRedirect {
public:
    using SignedInAccount = std::function<std::optional<AccountInfo>()>;

    RootRedirect(AccountNotifier &accounts, DeepLink &deepLink, NavigationHistory &history,
                 SignedInAccount signedIn);

    // The banner presenter once the messenger exists; may be null.
    void setBannerPresenter(BannerPresenter *banners) { _banners = banners; }

    // The location to go to instead, or none to stay. requested is the
    // location's full text as asked for.
    std::optional<QString> redirect(const QString &requested, const Location &location);

private:
    std::optional<QString> firstScreen(const Location &location);

    AccountNotifier &_accounts;
    DeepLink &_deepLink;
    NavigationHistory &_history;
    SignedInAccount _signedIn;
    BannerPresenter *_banners = nullptr;
};
