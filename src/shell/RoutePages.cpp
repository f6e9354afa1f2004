#include "shell/RoutePages.h"

#include "controls/PagePadding.h"
#include "controls/TransfersPage.h"
#include "ffi/api/types/Summary.h"
#include "icons/AppBarText.h"
#include "icons/GlyphIcon.h"
#include "icons/IconWithTitle.h"
#include "l10n/AppLocalizations.h"
#include "model/ListKeyRegistry.h"
#include "model/UserScope.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/RouteTree.h"
#include "navigation/ScreenFactories.h"
#include "shell/AccountShell.h"
#include "shell/DashboardLayout.h"
#include "shell/ErrorReport.h"
#include "shell/SecretListShell.h"
#include "shell/SettingsPage.h"

#include <QUuid>

namespace {

using Title = QString (AppLocalizations::*)() const;

struct SettingsEntry {
    const char *screen;
    Title title;
    bool scrollsItself;
    bool padded;
};

constexpr char32_t settingsIcon = 0xE8B8;

// Every settings screen but the home and the two folder pages.
const SettingsEntry settingsTable[] = {
    {"AuthenticationView", &AppLocalizations::settingAuthentication, false, false},
    {"PasswordCheckView", &AppLocalizations::passwordCheckTitle, false, false},
    {"AutoLockView", &AppLocalizations::autoLockTitle, false, false},
    {"SecurityReportView", &AppLocalizations::contactSecuritySubject, true, false},
    {"AuthenticatorView", &AppLocalizations::authenticatorFolderName, true, false},
    {"ClipboardTimeoutView", &AppLocalizations::clipboardTitle, true, false},
    {"About", &AppLocalizations::settingAbout, false, false},
    {"Contact", &AppLocalizations::vcardRelatedContact, false, false},
    {"Update", &AppLocalizations::update, false, false},
    {"ShortcutMenuSetting", &AppLocalizations::shortcutMenuTitle, false, false},
    {"ThemeSettings", &AppLocalizations::themeTitle, false, false},
    {"LanguageSettings", &AppLocalizations::settingLanguage, false, false},
    {"AccountManageServers", &AppLocalizations::manageServersTitle, false, true},
    {"ManageServer", &AppLocalizations::serverTitle, false, true},
    {"AccountManageDevices", &AppLocalizations::manageDevicesTitle, false, true},
    {"ManageDevice", &AppLocalizations::deviceTitle, false, true},
    {"ManageAccountSettings", &AppLocalizations::manageAccountTitle, false, true},
    {"AccountManageReport", &AppLocalizations::settingAccountReport, false, true},
    {"AccountManageFolders", &AppLocalizations::settingAccountManageFolders, false, true},
    {"AppLogs", &AppLocalizations::appLogsTitle, true, false},
    {"AuditLogs", &AppLocalizations::auditLogsTitle, true, false},
};

QWidget *titleText(const QString &text) {
    auto *title = new AppBarText(text);
    title->setObjectName(QStringLiteral("page:title"));
    return title;
}

// The folder of a settings folder page, among the signed-in user's.
std::optional<Summary> settingsFolder(const ScreenContext &context) {
    const User *user = AppContext::user();
    const QUuid id(context.parameter(QStringLiteral("vaultId")).toLower());
    if (!user || id.isNull())
        return std::nullopt;
    for (const Summary &folder : user->folders().list()) {
        if (folder.id == id)
            return folder;
    }
    return std::nullopt;
}

void registerFolderPage(ScreenFactories &factories, const QString &screen, bool scrollsItself) {
    factories.registerScreen(
        screen, [&factories, screen, scrollsItself](const ScreenContext &context, QWidget *parent) {
            const std::optional<Summary> folder = settingsFolder(context);
            if (!folder) {
                // A folder the account lacks: an empty page.
                auto *empty = new QWidget(parent);
                empty->setObjectName(QStringLiteral("settings-page:empty"));
                return empty;
            }
            QWidget *content = factories.buildContent(screen, context, nullptr);
            content->setProperty("folderId", folder->id);
            auto *title = new AppBarText(folder->name);
            title->setObjectName(QStringLiteral("page:title"));
            // A rename on this very page shows in its title at once.
            if (User *user = AppContext::user())
                QObject::connect(&user->folders(), &Notifier::changed, title,
                                 [title, folders = &user->folders(), id = folder->id] {
                                     for (const Summary &known : folders->list())
                                         if (known.id == id)
                                             title->setText(known.name);
                                 });
            return static_cast<QWidget *>(
                new SettingsPage(title, content, true, scrollsItself, parent));
        });
}

void registerSettings(ScreenFactories &factories) {
    factories.registerScreen(
        QStringLiteral("Settings"), [&factories](const ScreenContext &context, QWidget *parent) {
            const AppLocalizations &texts = AppContext::intlOf(parent);
            auto *title = new IconWithTitle(new GlyphIcon(settingsIcon), texts.settings());
            title->setObjectName(QStringLiteral("page:title"));
            return new SettingsPage(
                title, factories.buildContent(QStringLiteral("Settings"), context, nullptr), false,
                false, parent);
        });
    for (const SettingsEntry &entry : settingsTable) {
        const QString screen = QString::fromLatin1(entry.screen);
        factories.registerScreen(
            screen, [&factories, screen, entry](const ScreenContext &context, QWidget *parent) {
                QWidget *content = factories.buildContent(screen, context, nullptr);
                if (entry.padded)
                    content = new PagePadding(content);
                const AppLocalizations &texts = AppContext::intlOf(parent);
                return new SettingsPage(titleText((texts.*entry.title)()), content, true,
                                        entry.scrollsItself, parent);
            });
    }
    registerFolderPage(factories, QStringLiteral("EditFolder"), false);
    registerFolderPage(factories, QStringLiteral("FolderEvents"), true);
}

} // namespace

void RoutePages::registerOn(ScreenFactories &factories) {
    factories.registerShell(QStringLiteral("account"), [](const ScreenContext &, QWidget *parent) {
        return new AccountShell(parent);
    });
    for (const char *list : {"all-secrets", "favorites", "search", "folders", "filter", "tag"}) {
        factories.registerShell(QString::fromLatin1(list) + QStringLiteral("-list"),
                                [&factories](const ScreenContext &, QWidget *parent) {
                                    return new SecretListShell(factories, parent);
                                });
    }
    registerSettings(factories);
    factories.registerScreen(
        QStringLiteral("TransfersPage"), [](const ScreenContext &, QWidget *parent) -> QWidget * {
            User *user = UserScope::of(parent);
            if (!user)
                return new QWidget(parent);
            DashboardLayout::Options options;
            options.title = titleText(AppContext::intlOf(parent).transfers());
            options.bodyScrollsItself = true;
            return new DashboardLayout(new TransfersPage(*user, ListKeyRegistry::global()), options,
                                       parent);
        });
    factories.registerScreen(
        QStringLiteral("ErrorReport"),
        [](const ScreenContext &, QWidget *parent) { return new ErrorReport(parent); });
}
