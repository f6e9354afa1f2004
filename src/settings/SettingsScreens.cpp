#include "settings/SettingsScreens.h"

#include "model/AppModel.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/AccountServersRoute.h"
#include "navigation/AppContext.h"
#include "navigation/ScreenFactories.h"
#include "settings/Settings.h"
#include "settings/account/servers/AccountManageServers.h"
#include "settings/account/servers/ManageServer.h"
#include "settings/security/AuthenticatorView.h"
#include "settings/security/AutoLockView.h"
#include "settings/security/ClipboardTimeoutView.h"
#include "settings/security/PasswordCheckView.h"

#include <functional>

namespace {

// A settings page needs the signed-in account: without one (signing out
// while the page is built) it is an empty box under the page's name.
void registerUserContent(ScreenFactories &factories, const QString &screen,
                         std::function<QWidget *(User &, const ScreenContext &, QWidget *)> build) {
    factories.registerContent(
        screen, [screen, build = std::move(build)](const ScreenContext &context, QWidget *parent) {
            User *user = AppContext::user();
            if (user)
                return build(*user, context, parent);
            auto *none = new QWidget(parent);
            none->setObjectName(screen);
            return none;
        });
}

void registerUserContent(ScreenFactories &factories, const QString &screen,
                         std::function<QWidget *(User &, QWidget *)> build) {
    registerUserContent(factories, screen,
                        [build = std::move(build)](User &user, const ScreenContext &,
                                                   QWidget *parent) { return build(user, parent); });
}

} // namespace

void registerSettingsScreens(ScreenFactories &factories) {
    registerUserContent(factories, QStringLiteral("Settings"), [](User &user, QWidget *parent) {
        return new Settings(user, AppContext::intlOf(parent), parent);
    });
    registerUserContent(factories, QStringLiteral("AutoLockView"), [](User &user, QWidget *parent) {
        return new AutoLockView(AppContext::model().authPreferences().autoLock(), user.address(),
                                AppContext::intlOf(parent), parent);
    });
    registerUserContent(
        factories, QStringLiteral("ClipboardTimeoutView"), [](User &user, QWidget *parent) {
            return new ClipboardTimeoutView(user.preferences().security().clipboardTimeout(),
                                            user.address(), AppContext::intlOf(parent), parent);
        });
    registerUserContent(factories, QStringLiteral("PasswordCheckView"),
                        [](User &user, QWidget *parent) {
                            return new PasswordCheckView(user, parent);
                        });
    registerUserContent(factories, QStringLiteral("AuthenticatorView"),
                        [](User &user, QWidget *parent) {
                            return new AuthenticatorView(user, parent);
                        });
    registerUserContent(factories, QStringLiteral("AccountManageServers"),
                        [](User &user, QWidget *parent) {
                            return new AccountManageServers(user, parent);
                        });
    registerUserContent(factories, QStringLiteral("ManageServer"),
                        [](User &user, const ScreenContext &context, QWidget *parent) {
                            return new ManageServer(
                                user, context.parameter(AccountServersRoute::serverParameter),
                                parent);
                        });
}
