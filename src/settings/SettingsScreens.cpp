#include "settings/SettingsScreens.h"

#include "model/AppModel.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/ScreenFactories.h"
#include "settings/Settings.h"
#include "settings/about/About.h"
#include "settings/account/devices/AccountManageDevices.h"
#include "settings/account/devices/ManageDevice.h"
#include "settings/account/report/AccountManageReport.h"
#include "settings/about/Contact.h"
#include "settings/about/Update.h"
#include "settings/logs/AppLogs.h"
#include "settings/logs/AuditLogs.h"
#include "settings/security/AuthenticatorView.h"
#include "settings/security/AutoLockView.h"
#include "settings/security/ClipboardTimeoutView.h"
#include "settings/security/PasswordCheckView.h"

#include <functional>

namespace {

// A settings page needs the signed-in account: without one (signing out
// while the page is built) it is an empty box under the page's name.
void registerUserContent(ScreenFactories &factories, const QString &screen,
                         std::function<QWidget *(User &, QWidget *)> build) {
    factories.registerContent(
        screen, [screen, build = std::move(build)](const ScreenContext &, QWidget *parent) {
            User *user = AppContext::user();
            if (user)
                return build(*user, parent);
            auto *none = new QWidget(parent);
            none->setObjectName(screen);
            return none;
        });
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
    factories.registerContent(QStringLiteral("About"),
                              [](const ScreenContext &, QWidget *parent) -> QWidget * {
                                  return new About(AppContext::intlOf(parent), parent);
                              });
    factories.registerContent(QStringLiteral("Contact"),
                              [](const ScreenContext &, QWidget *parent) -> QWidget * {
                                  return new Contact(AppContext::intlOf(parent), parent);
                              });
    registerUserContent(factories, QStringLiteral("Update"), [](User &user, QWidget *parent) {
        return new Update(AppContext::model().softwareUpdate(), user, AppContext::intlOf(parent),
                          parent);
    });
    factories.registerContent(QStringLiteral("AppLogs"),
                              [](const ScreenContext &, QWidget *parent) -> QWidget * {
                                  return new AppLogs(AppContext::model().app(), parent);
                              });
    registerUserContent(factories, QStringLiteral("AuditLogs"), [](User &user, QWidget *parent) {
        return new AuditLogs(user, parent);
    });
    registerUserContent(factories, QStringLiteral("AccountManageDevices"),
                        [](User &user, QWidget *parent) {
                            return new AccountManageDevices(user, parent);
                        });
    registerUserContent(factories, QStringLiteral("AccountManageReport"),
                        [](User &user, QWidget *parent) {
                            return new AccountManageReport(user, parent);
                        });
    factories.registerContent(
        QStringLiteral("ManageDevice"), [](const ScreenContext &context, QWidget *parent) {
            User *user = AppContext::user();
            if (!user) {
                auto *none = new QWidget(parent);
                none->setObjectName(QStringLiteral("ManageDevice"));
                return none;
            }
            return static_cast<QWidget *>(new ManageDevice(
                *user, context.parameter(QStringLiteral("publicId")), parent));
        });
}
