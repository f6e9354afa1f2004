/*
 * Carries out the two authenticator switches through core calls and rebuilds the rows from the
 * result. Enabling first creates the folder and takes its sync state, then writes the preference,
 * whose change signal runs build(). A sync change touches no preference, so sync() keeps the new
 * state in _syncEnabled and calls build() itself. Both coroutines hold guarded pointers, because
 * the page or the user can go away at each await.
 */
#include "settings/security/AuthenticatorView.h"

#include "controls/Alert.h"
#include "controls/AppBannerPresenter.h"
#include "ffi/api/user/AccountUser.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/GuardFfiCall.h"
#include "model/SummaryExt.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "settings/SettingsPage.h"
#include "settings/SettingsSection.h"
#include "settings/SwitchSetting.h"

#include <QCoro/QCoroFuture>
#include <QVBoxLayout>

namespace {

// Core call 65, then the folders afresh; the new folder.
QCoro::Task<Summary> enableFolder(QPointer<User> user, QString name) {
    if (!user)
        throw TaskCancelled();
    QFuture<Summary> enabling = user->account().enableAuthenticatorFolder(name);
    Summary folder = co_await enabling;
    // The user may have gone during the core call; cancelling here keeps the reload from using it.
    if (!user)
        throw TaskCancelled();
    const std::vector<Summary> folders = co_await user->loadFolders();
    // The reload is wanted for its effect on the user's folders, not for the list; the folder
    // returned is the one the core call gave.
    Q_UNUSED(folders);
    co_return folder;
}

// Core call 115, then the folders afresh.
QCoro::Task<void> changeSync(QPointer<User> user, bool value) {
    if (!user)
        throw TaskCancelled();
    QFuture<void> changing = user->account().setAuthenticatorSyncEnabled(value);
    co_await changing;
    if (!user)
        throw TaskCancelled();
    const std::vector<Summary> folders = co_await user->loadFolders();
    Q_UNUSED(folders);
}

} // namespace

AuthenticatorView::AuthenticatorView(User &user, QWidget *parent)
    : QWidget(parent), _user(&user), _preference(user.preferences().security().authenticator()),
      _folder(user.folders().authenticator()) {
    setObjectName(QStringLiteral("AuthenticatorView"));
    // Without a folder the flag keeps its default, false.
    if (_folder)
        _syncEnabled = !SummaryExt::isSyncDisabled(*_folder);
    _column = SettingsPage::column(this);
    // Any change of the preference rebuilds the rows, including one not made on this page.
    connect(&_preference, &Notifier::changed, this, &AuthenticatorView::build);
    build();
}

// Makes both rows anew from the preference and _syncEnabled, so these must be up to date before
// the call.
void AuthenticatorView::build() {
    const AppLocalizations &texts = AppContext::intlOf(this);
    const bool enabled = _preference.enabled();
    QPointer<AuthenticatorView> self(this);
    QPointer<User> user = _user;

    // The callbacks capture guarded pointers and call static coroutines, so a change still running
    // when the page closes does not reach into a destroyed view.
    auto *enableRow = new SwitchSetting(SwitchSetting::Options{
        .value = enabled,
        .title = enabled ? texts.settingDisableAuthenticator() : texts.settingEnableAuthenticator(),
        .onChanged = [self, user](bool value) { return enable(self, user, value); },
    });
    enableRow->setObjectName(QStringLiteral("settings:security:authenticator:enabled"));
    // Sync can be switched only while the authenticator is enabled and sync is still off: once
    // both are true the row is on and locked.
    auto *syncRow = new SwitchSetting(SwitchSetting::Options{
        .value = _syncEnabled,
        .title = texts.settingSyncAuthenticator(),
        .subTitle = texts.settingSyncAuthenticatorSubTitle(),
        .onChanged = [self, user](bool value) { return sync(self, user, value); },
        .enabled = enabled && !_syncEnabled,
    });
    syncRow->setObjectName(QStringLiteral("settings:security:authenticator:sync"));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new SettingsSection(QString(), {enableRow, syncRow}));
    if (enabled) {
        auto *notice = new Alert(_syncEnabled ? texts.settingSyncAuthenticatorNotice2()
                                              : texts.settingSyncAuthenticatorNotice1(),
                                 AlertKind::info);
        notice->setObjectName(QStringLiteral("settings:security:authenticator:notice"));
        column->addWidget(notice);
    }
    SettingsPage::replace(_column, _content, content);
}

// Turning off skips the core call: only the preference is written, and the folder and its sync
// state stay as they were.
QCoro::Task<void> AuthenticatorView::enable(QPointer<AuthenticatorView> self,
                                            QPointer<User> user, bool value) {
    if (!self || !user)
        co_return;
    AuthenticatorPreference *preference = &self->_preference;
    const QString address = user->address();
    if (value) {
        const QString name = AppContext::intlOf(self).authenticatorFolderName();
        AppBannerPresenter banner;
        auto start = [user, name] { return enableFolder(user, name); };
        const std::optional<Summary> folder = co_await guardFfiCall(start, banner);
        if (!self)
            co_return;
        if (!folder) {
            // The switch flipped on its own: show the account as it is.
            self->build();
            emit self->settled();
            co_return;
        }
        // Both are set before the preference is written, because its notification rebuilds the
        // page, and build() reads _syncEnabled.
        self->_folder = *folder;
        self->_syncEnabled = !SummaryExt::isSyncDisabled(*folder);
    }
    // The preference notifies, and the page is built again from it.
    co_await preference->setEnabled(address, value);
    // The page may have closed during the write, which itself does not depend on it.
    if (self)
        emit self->settled();
}

QCoro::Task<void> AuthenticatorView::sync(QPointer<AuthenticatorView> self, QPointer<User> user,
                                          bool value) {
    if (!self || !user)
        co_return;
    AppBannerPresenter banner;
    auto start = [user, value] { return changeSync(user, value); };
    const std::optional<bool> done = co_await guardFfiCall(start, banner);
    // An empty result means the call failed: _syncEnabled keeps its old value and the build()
    // below puts the switch back to it.
    if (done) {
        // Turning sync on starts a full sync that this coroutine does not await. It is tied to the
        // user, not the page, so it starts even if the page has closed.
        if (value && user)
            inBackground(user.data(), user->syncAll(), QStringLiteral("sync after authenticator"));
        if (self)
            self->_syncEnabled = value;
    }
    if (!self)
        co_return;
    self->build();
    emit self->settled();
}
