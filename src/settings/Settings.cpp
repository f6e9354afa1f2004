#include "settings/Settings.h"

#include "controls/AppBannerPresenter.h"
#include "controls/PagePadding.h"
#include "controls/TabOrder.h"
#include "controls/Toast.h"
#include "dialogs/ConfirmWithWarning.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/Detached.h"
#include "model/GuardFfiCall.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/AccountDevicesRoute.h"
#include "navigation/AccountFoldersRoute.h"
#include "navigation/AccountServersRoute.h"
#include "navigation/AppContext.h"
#include "navigation/FixedRoutes.h"
#include "settings/ActionSetting.h"
#include "settings/PageSetting.h"
#include "settings/SettingsSection.h"
#include "settings/SwitchSetting.h"

#include <QVBoxLayout>

namespace {

// A page row under its control key (none for an empty key).
template <typename Route>
QWidget *pageRow(const char *key, char32_t icon, const QString &title, const QString &subTitle) {
    auto *row = new PageSetting(title, icon, std::make_shared<Route>(), subTitle);
    row->setObjectName(QString::fromLatin1(key));
    return row;
}

namespace glyph {
constexpr char32_t manageAccounts = 0xF02E;
constexpr char32_t folder = 0xE2C7;
constexpr char32_t dns = 0xE875;
constexpr char32_t devices = 0xE1B1;
constexpr char32_t fingerprint = 0xE90D;
constexpr char32_t password = 0xF042;
constexpr char32_t lockClock = 0xEF57;
constexpr char32_t security = 0xE32A;
constexpr char32_t pin = 0xF045;
constexpr char32_t contentPaste = 0xE14F;
constexpr char32_t palette = 0xE40A;
constexpr char32_t language = 0xE894;
constexpr char32_t menu = 0xE5D2;
constexpr char32_t gridView = 0xE9B0;
constexpr char32_t info = 0xE88E;
constexpr char32_t mail = 0xE158;
constexpr char32_t systemUpdate = 0xE62A;
constexpr char32_t restart = 0xF053;
constexpr char32_t receipt = 0xEF6E;
constexpr char32_t article = 0xEF42;
} // namespace glyph

} // namespace

Settings::Settings(User &user, const AppLocalizations &texts, QWidget *parent)
    : QWidget(parent), _user(&user) {
    setObjectName(QStringLiteral("Settings"));
    auto *column = new QWidget;
    auto *sections = new QVBoxLayout(column);
    _sections = sections;
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(16);
    sections->addWidget(accountSection(texts));
    sections->addWidget(securitySection(texts));
    _appearance = appearanceSection(texts);
    sections->addWidget(_appearance);
    sections->addWidget(generalSection(texts));
    sections->addWidget(advancedSection(texts));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PagePadding(column));
    layout->addStretch(1);
}

QWidget *Settings::accountSection(const AppLocalizations &t) {
    return new SettingsSection(
        t.account(),
        {pageRow<AccountManageRoute>("settings:account-manage", glyph::manageAccounts,
                                     t.manageAccountTitle(), t.settingManageAccountSubTitle()),
         pageRow<AccountFoldersRoute>("settings:manage-folders", glyph::folder,
                                      t.settingAccountManageFolders(),
                                      t.settingAccountManageFoldersSubTitle()),
         pageRow<AccountServersRoute>("settings:account-servers", glyph::dns,
                                      t.manageServersTitle(), t.settingManageServersSubTitle()),
         // The one row without a key.
         pageRow<AccountDevicesRoute>("", glyph::devices, t.manageDevicesTitle(),
                                      t.settingManageDeviceSubTitle())});
}

QWidget *Settings::securitySection(const AppLocalizations &t) {
    return new SettingsSection(
        t.contactSecurityTitle(),
        {pageRow<SecurityAuthenticationRoute>(
             "settings:security:authentication", glyph::fingerprint, t.settingAuthentication(),
             t.settingAuthenticationSubTitle()),
         pageRow<SecurityPasswordCheckRoute>("settings:security:password-check", glyph::password,
                                             t.settingPasswordCheck(),
                                             t.settingPasswordCheckSubTitle()),
         pageRow<SecurityAutoLockRoute>("settings:security:auto-lock", glyph::lockClock,
                                        t.settingAutoLock(), t.settingAutoLockSubTitle()),
         pageRow<SecurityReportRoute>("settings:security:report", glyph::security,
                                      t.settingSecurityReport(), t.settingSecurityReportSubTitle()),
         pageRow<SecurityAuthenticatorRoute>("settings:security:use-authenticator", glyph::pin,
                                             t.settingUseAuthenticator(),
                                             t.settingUseAuthenticatorSubTitle()),
         // Its area is "clipboard" though it stands among the security rows.
         pageRow<SecurityClipboardRoute>("settings:clipboard:timeout", glyph::contentPaste,
                                         t.settingClipboardTimeout(),
                                         t.settingClipboardTimeoutSubTitle())});
}

QWidget *Settings::appearanceSection(const AppLocalizations &t) {
    GridViewPreference &grid = _user->preferences().gridView();
    const QString address = _user->address();
    auto *gridView = new SwitchSetting(SwitchSetting::Options{
        .value = grid.value(),
        .title = t.settingGridView(),
        .subTitle = t.settingGridViewSubTitle(),
        .leading = glyph::gridView,
        .onChanged = [&grid, address](bool value) {
            return grid.setGridViewPreference(address, value);
        },
    });
    gridView->setObjectName(QStringLiteral("settings:appearance:grid-view"));
    return new SettingsSection(
        t.settingAppearance(),
        {pageRow<ThemeRoute>("settings:appearance:theme", glyph::palette, t.themeTitle(),
                             t.settingThemeSubTitle()),
         pageRow<LanguageRoute>("settings:appearance:language", glyph::language,
                                t.settingLanguage(), t.settingLanguageSubTitle()),
         pageRow<ShortcutMenuRoute>("settings:appearance:shortcut-menu", glyph::menu,
                                    t.shortcutMenuTitle(), t.settingShortcutMenuSubTitle()),
         gridView});
}

QWidget *Settings::generalSection(const AppLocalizations &t) {
    QPointer<Settings> self(this);
    auto *reset = new ActionSetting(ActionSetting::Options{
        .title = t.settingResetPreferences(),
        .leading = glyph::restart,
        .onTap =
            [self] {
                if (self && self->_user)
                    detached(self.data(), resetPreferences(self, self->_user->address()),
                             QStringLiteral("reset preferences"));
            },
        .subTitle = t.settingResetPreferencesSubTitle(),
    });
    reset->setObjectName(QStringLiteral("settings:general:reset-preferences"));
    return new SettingsSection(
        t.settingGeneral(),
        {pageRow<AboutRoute>("settings:general:about", glyph::info, t.settingAbout(),
                             t.settingAboutSubTitle()),
         pageRow<ContactRoute>("settings:general:contact", glyph::mail, t.vcardRelatedContact(),
                               t.settingContactSubTitle()),
         pageRow<SoftwareUpdateRoute>("settings:general:software-update", glyph::systemUpdate,
                                      t.update(), t.settingSoftwareUpdateSubTitle()),
         reset});
}

QWidget *Settings::advancedSection(const AppLocalizations &t) {
    return new SettingsSection(
        t.settingAdvanced(),
        {pageRow<LogsAuditRoute>("settings:advanced:audit-log", glyph::receipt,
                                 t.settingAuditLog(), t.settingAuditLogSubTitle()),
         pageRow<LogsAppRoute>("settings:advanced:app-log", glyph::article, t.settingAppLog(),
                               t.settingAppLogSubTitle())});
}

QCoro::Task<void> Settings::resetPreferences(QPointer<Settings> self, QString address) {
    const std::optional<bool> answer = co_await confirmResetPreferences(self);
    if (!self || answer != std::optional<bool>(true))
        co_return;
    AppModel *model = &AppContext::model();
    AppBannerPresenter banner;
    auto start = [model, address] { return model->resetPreferencesToDefaults(address); };
    const std::optional<bool> done = co_await guardFfiCall(start, banner);
    if (!self || !done)
        co_return;
    self->refreshAppearance();
    Toast::showSuccessMessage(AppContext::intlOf(self).preferencesReset());
}

void Settings::refreshAppearance() {
    QWidget *fresh = appearanceSection(AppContext::intlOf(this));
    const int at = _sections->indexOf(_appearance);
    delete _sections->replaceWidget(_appearance, fresh);
    _appearance->hide();
    _appearance->deleteLater();
    _appearance = fresh;
    // Made last, the rows would come last in the Tab order too: they go
    // back to their place after the section above.
    QWidget *above = at > 0 ? _sections->itemAt(at - 1)->widget() : nullptr;
    const QList<QWidget *> before = above ? TabOrder::stopsIn(above, above) : QList<QWidget *>();
    if (!before.isEmpty())
        TabOrder::chain(QList<QWidget *>{before.last()} + TabOrder::stopsIn(fresh, fresh));
}
