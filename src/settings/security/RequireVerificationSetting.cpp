/*
 * A switch that stores whether identity must be verified, and lets itself be changed only after
 * the person has verified theirs. The options connect the two steps: check runs before the change
 * and store writes the new value.
 */
#include "settings/security/RequireVerificationSetting.h"

#include "forms/dialogs/VerifyPasswordDialog.h"
#include "l10n/AppLocalizations.h"
#include "model/preferences/SecurityPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"

// The options are built before the base class and _user exist, so options is static, only keeps
// the row pointer for later and gets the User as an argument.
RequireVerificationSetting::RequireVerificationSetting(User &user, QWidget *parent)
    : SwitchSetting(options(this, AppContext::intlOf(parent), user), parent), _user(&user) {
    setObjectName(QStringLiteral("settings:security:require-password"));
}

SwitchSetting::Options RequireVerificationSetting::options(RequireVerificationSetting *row,
                                                           const AppLocalizations &texts,
                                                           User &user) {
    QPointer<User> owner(&user);
    return SwitchSetting::Options{
        .value = user.preferences().security().passwordVerification().enabled(),
        .title = texts.settingVerifyAll(),
        .subTitle = texts.settingVerifyAllSubTitle(),
        // Called only once the row is made: it holds this function.
        .onBeforeChange = [row](bool) { return check(row); },
        .onChanged = [owner](bool value) { return store(owner, value); },
        .help = {texts.requirePasswordHelp1(), texts.requirePasswordHelp2()},
    };
}

QCoro::Task<bool> RequireVerificationSetting::check(QPointer<RequireVerificationSetting> self) {
    if (!self || !self->_user)
        co_return false;
    // No answer and an answer that isn't verified both refuse the change.
    const std::optional<AccountVerification> verification =
        co_await openVerifyPassword(self, false, self->_user);
    co_return verification && verification->verified;
}

// A user who is gone by now means nothing is written. After the await the user is not touched
// again.
QCoro::Task<void> RequireVerificationSetting::store(QPointer<User> user, bool value) {
    if (!user)
        co_return;
    co_await user->preferences().security().passwordVerification().setEnabled(user->address(),
                                                                                value);
}
