/*
 * Registers a frame for each screen in a table that gives its title, back action and background.
 * When such a screen is opened, the frame callback runs homePage(), which builds the screen and
 * wraps it in a HomeLayout according to its row. The sign-in screen is checked first, and an
 * account that does not resolve gets an error page instead.
 */
#include "shell/HomeShellPages.h"

#include "controls/PagePadding.h"
#include "icons/AppBarText.h"
#include "l10n/AppLocalizations.h"
#include "model/AccountNotifier.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "navigation/AppContext.h"
#include "navigation/LoginRoute.h"
#include "navigation/ScreenFactories.h"
#include "shell/ErrorPage.h"
#include "shell/HomeLayout.h"

namespace {

using Title = QString (AppLocalizations::*)() const;

// How a row's back button behaves. Only `none` hides the button; `go` and `resetAndGo` need a path
// in backTo, while `standard` passes no callback.
enum class Back {
    none,
    // The app bar's own back navigation.
    standard,
    // To the page before in the account-creation steps.
    go,
    // Out of account creation: its answers are forgotten.
    resetAndGo,
};

// The title is a pointer to a member function, so its text is fetched when the page is built. The
// back fields count only in a row with a title, as homePage() reads them nowhere else.
struct HomeRow {
    const char *screen;
    Title title; // null: no app bar
    Back back;
    const char *backTo;
    bool gradient;
};

const HomeRow homeTable[] = {
    {"LaunchPage", nullptr, Back::none, nullptr, true},
    {"ManageAccountsPage", nullptr, Back::none, nullptr, true},
    {"LoginPage", nullptr, Back::none, nullptr, true},
    {"ChooseAccountType", &AppLocalizations::addAccount, Back::go, "/", false},
    {"CreateAccountAcceptResponsibility", &AppLocalizations::newAccount, Back::resetAndGo,
     "/accounts/new", false},
    {"CreateAccountName", &AppLocalizations::newAccount, Back::go, "/accounts/new/create", false},
    {"CreateAccountChoosePassword", &AppLocalizations::newAccount, Back::go,
     "/accounts/new/account-name", false},
    {"CreateAccountConfirmPassword", &AppLocalizations::newAccount, Back::go,
     "/accounts/new/account-password", false},
    {"ConnectAccount", &AppLocalizations::connect, Back::standard, nullptr, false},
    {"ImportAccount", &AppLocalizations::import_, Back::standard, nullptr, false},
};

AppModel &modelOf(const QWidget *parent) {
    AppModel *model = AppModelScope::of(parent);
    return model ? *model : AppContext::model();
}

std::function<void()> backAction(const HomeRow &row) {
    // The callbacks outlive this call, so they capture their own string and not the row.
    const QString to = row.backTo ? QString::fromLatin1(row.backTo) : QString();
    switch (row.back) {
    case Back::go:
        return [to] { AppContext::go(to); };
    case Back::resetAndGo:
        return [to] {
            // The answers are cleared before the navigation starts, so the page it leads to cannot
            // pick up old ones.
            AppContext::model().newAccount().reset();
            AppContext::go(to);
        };
    case Back::none:
    case Back::standard:
        break;
    }
    // Empty for both remaining cases; homePage() tells them apart through showBack.
    return {};
}

QWidget *homePage(const HomeRow &row, const ScreenFactories::ScreenBuilder &screen,
                  QWidget *parent) {
    // Built with the final parent, so a screen with its own frame can be returned unchanged. For
    // the others the wrapping below takes it over.
    QWidget *built = screen(parent);
    // A screen that brings its own home frame stands as it is.
    if (qobject_cast<HomeLayout *>(built) || built->findChild<HomeLayout *>())
        return built;
    HomeLayout::Options options;
    options.gradientBackground = row.gradient;
    if (row.title) {
        auto *title = new AppBarText((AppContext::intlOf(parent).*row.title)());
        title->setObjectName(QStringLiteral("page:title"));
        options.title = title;
        options.showAppBar = true;
        options.showBack = row.back != Back::none;
        options.onBack = backAction(row);
    }
    return new HomeLayout(new PagePadding(built), std::move(options), parent);
}

} // namespace

void HomeShellPages::registerOn(ScreenFactories &factories) {
    for (const HomeRow &row : homeTable) {
        // The callback runs long after this loop, so it holds a copy of the row. The strings
        // inside are literals and last as long as the program.
        factories.registerFrame(
            QString::fromLatin1(row.screen),
            [row](const ScreenContext &context, const ScreenFactories::ScreenBuilder &screen,
                  QWidget *parent) -> QWidget * {
                if (context.node().screen == QStringLiteral("LoginPage")) {
                    // An exact address before a name; nothing: not found.
                    const QString segment = context.parameter(LoginRoute::accountParameter);
                    // Comes before homePage(), so the sign-in screen is not even built for an
                    // unknown account. The lookup runs each time the page is built, so an account
                    // added later is found.
                    if (!modelOf(parent).accounts().resolveAccount(segment)) {
                        const AppLocalizations &texts = AppContext::intlOf(parent);
                        return errorPage(texts.accountNotFoundTitle(),
                                         texts.accountNotFoundDetail(segment), parent);
                    }
                }
                return homePage(row, screen, parent);
            });
    }
}
