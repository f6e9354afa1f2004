/*
 * Builds a page with the switch for the breach check and, below it, the form for the address of
 * the service. Both work on the same PasswordCheck, taken from the user's security preferences,
 * and pass it the user's address with each change.
 */
#include "settings/security/PasswordCheckView.h"

#include "controls/PagePadding.h"
#include "l10n/AppLocalizations.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "settings/SettingsSection.h"
#include "settings/SwitchSetting.h"
#include "settings/security/PasswordCheckServer.h"

#include <QVBoxLayout>

PasswordCheckView::PasswordCheckView(User &user, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PasswordCheckView"));
    const AppLocalizations &texts = AppContext::intlOf(parent);
    PasswordCheck &check = user.preferences().security().passwordCheck();
    const QString address = user.address();
    // The callback keeps this pointer and a copy of the address but not the User, so the
    // PasswordCheck must live as long as the switch can call it.
    PasswordCheck *service = &check;
    auto *enabled = new SwitchSetting(SwitchSetting::Options{
        .value = check.enabled(),
        .title = texts.settingPasswordCheckSwitch(),
        .subTitle = texts.settingPasswordCheckSwitchSubTitle(),
        .onChanged = [service, address](bool value) { return service->setEnabled(address, value); },
    });
    enabled->setObjectName(QStringLiteral("settings:security:password-check:enabled"));

    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new SettingsSection(QString(), {enabled}));
    column->addWidget(new PasswordCheckServer(check, address));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PagePadding(inner));
    // Takes up the spare height, which keeps the controls at the top.
    layout->addStretch(1);
}
