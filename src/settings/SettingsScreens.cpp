#include "settings/SettingsScreens.h"

#include "dialogs/messages/ActionForMesageUrn.h"
#include "model/AppModel.h"
#include "model/Detached.h"
#include "model/UserScope.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/AccountFoldersRoute.h"
#include "navigation/AccountServersRoute.h"
#include "navigation/AppContext.h"
#include "navigation/ScreenFactories.h"
#include "settings/Settings.h"
#include "settings/about/About.h"
#include "settings/about/Contact.h"
#include "settings/about/Update.h"
#include "settings/account/ManageAccountSettings.h"
#include "settings/account/devices/AccountManageDevices.h"
#include "settings/account/devices/ManageDevice.h"
#include "settings/account/folders/AccountManageFolders.h"
#include "settings/account/folders/EditFolder.h"
#include "settings/account/folders/FolderEvents.h"
#include "settings/account/report/AccountManageReport.h"
#include "settings/account/servers/AccountManageServers.h"
#include "settings/account/servers/ManageServer.h"
#include "settings/appearance/LanguageSettings.h"
#include "settings/appearance/ShortcutMenuSetting.h"
#include "settings/appearance/ThemeSettings.h"
#include "settings/dialogs/TimeTravelDialog.h"
#include "settings/logs/AppLogs.h"
#include "settings/logs/AuditLogs.h"
#include "settings/security/AuthenticationView.h"
#include "settings/security/AuthenticatorView.h"
#include "settings/security/AutoLockView.h"
#include "settings/security/ClipboardTimeoutView.h"
#include "settings/security/PasswordCheckView.h"
#include "settings/security/SecurityReportView.h"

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

// A page of one folder: the folder the route names by its lower-cased id;
// the route table shows its own empty page when the account has none.
void registerFolderContent(ScreenFactories &factories, const QString &screen,
                           std::function<QWidget *(User &, const Summary &, QWidget *)> build) {
    factories.registerContent(
        screen, [screen, build = std::move(build)](const ScreenContext &context, QWidget *parent) {
            User *user = AppContext::user();
            const QUuid id(context.parameter(AccountFoldersRoute::folderParameter).toLower());
            if (user && !id.isNull()) {
                for (const Summary &folder : user->folders().list()) {
                    if (folder.id == id)
                        return build(*user, folder, parent);
                }
            }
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
    // A message about a secret changed on two devices opens the version kept
    // in the folder's history where any history entry opens.
    setKeptVersionOpener(
        [](QWidget *context, const QUuid &folderId, const QUuid &secretId, const QString &commit) {
            User *user = UserScope::of(context);
            if (!user)
                return;
            for (const Summary &folder : user->folders().list()) {
                if (folder.id != folderId)
                    continue;
                EventLogData event;
                event.commit = commit;
                event.eventType = EventLogType(EventLogType_UpdateSecret{secretId});
                detached(openTimeTravelDialog(folder, std::move(event), AppContext::location()),
                         QStringLiteral("open a kept version"));
                return;
            }
        });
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
    registerUserContent(factories, QStringLiteral("SecurityReportView"),
                        [](User &user, QWidget *parent) {
                            return new SecurityReportView(user, parent);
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
    registerUserContent(factories, QStringLiteral("AuditLogs"),
                        [](User &user, QWidget *parent) { return new AuditLogs(user, parent); });
    registerUserContent(
        factories, QStringLiteral("AuthenticationView"), [](User &user, QWidget *parent) {
            AppModel &model = AppContext::model();
            return new AuthenticationView(user, model.authPreferences().authentication(),
                                          model.deviceAuth(), parent);
        });
    registerUserContent(
        factories, QStringLiteral("ThemeSettings"), [](User &user, QWidget *parent) {
            return new ThemeSettings(AppContext::model().themeManager(), user.address(), parent);
        });
    // The language is the device's, not the account's; the page still lives
    // among the signed-in settings.
    factories.registerContent(
        QStringLiteral("LanguageSettings"), [](const ScreenContext &, QWidget *parent) {
            return new LanguageSettings(AppContext::model().globalPreferences().language(), parent);
        });
    registerUserContent(
        factories, QStringLiteral("ShortcutMenuSetting"), [](User &user, QWidget *parent) {
            return new ShortcutMenuSetting(user.preferences().shortcuts(), user.address(), parent);
        });
    registerUserContent(
        factories, QStringLiteral("ManageAccountSettings"),
        [](User &user, QWidget *parent) { return new ManageAccountSettings(user, parent); });
    registerUserContent(
        factories, QStringLiteral("AccountManageFolders"),
        [](User &user, QWidget *parent) { return new AccountManageFolders(user, parent); });
    registerFolderContent(factories, QStringLiteral("EditFolder"),
                          [](User &user, const Summary &folder, QWidget *parent) {
                              return new EditFolder(user, folder, parent);
                          });
    registerFolderContent(factories, QStringLiteral("FolderEvents"),
                          [](User &user, const Summary &folder, QWidget *parent) {
                              return new FolderEvents(
                                  user, folder,
                                  [](QWidget *, const Summary &at, const EventLogData &event,
                                     const QString &location) {
                                      detached(openTimeTravelDialog(at, event, location),
                                               QStringLiteral("time travel"));
                                  },
                                  parent);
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
    registerUserContent(factories, QStringLiteral("AccountManageDevices"),
                        [](User &user, QWidget *parent) {
                            return new AccountManageDevices(user, parent);
                        });
    registerUserContent(factories, QStringLiteral("ManageDevice"),
                        [](User &user, const ScreenContext &context, QWidget *parent) {
                            return new ManageDevice(
                                user, context.parameter(QStringLiteral("publicId")), parent);
                        });
    registerUserContent(factories, QStringLiteral("AccountManageReport"),
                        [](User &user, QWidget *parent) {
                            return new AccountManageReport(user, parent);
                        });
}
