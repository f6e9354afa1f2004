/*
 * Builds the account page: a password panel that stays, and below it four sections of tiles that
 * build can replace as a whole. A tap starts a coroutine through detached, which opens a dialog
 * and, for several tiles, reports the outcome with a toast. build runs at construction, when the
 * authenticator folder comes or goes, and when the theme turns light or dark. _withAuthenticator
 * and _dark record what the present tiles were built for, and both triggers compare against them.
 * Coroutines hold the page and the user through QPointer, as either may go while a dialog is open.
 */
#include "settings/account/ManageAccountSettings.h"

#include "colors/ThemeColors.h"
#include "controls/AppBannerPresenter.h"
#include "controls/Toast.h"
#include "ffi/api/user/AccountUser.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/GuardFfiCall.h"
#include "model/HandleDialogResult.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/FixedRoutes.h"
#include "navigation/FolderRoute.h"
#include "onboarding/dialogs/AccountSetupDialog.h"
#include "onboarding/dialogs/ImportSecretsDialog.h"
#include "onboarding/dialogs/RestoreAccountDialog.h"
#include "settings/ActionSetting.h"
#include "settings/PageSetting.h"
#include "settings/SettingsSection.h"
#include "settings/account/DangerZoneSetting.h"
#include "settings/account/PasswordOfferPanel.h"
#include "settings/danger_zone/DangerZoneDialogs.h"
#include "settings/dialogs/AccountExportDialog.h"
#include "settings/dialogs/AccountInfoDialog.h"
#include "settings/dialogs/ExportSecretsDialog.h"
#include "settings/dialogs/RenameAccountDialog.h"

#include <QCoro/QCoroFuture>
#include <QEvent>
#include <QVBoxLayout>

namespace {

using Page = QPointer<QWidget>;

ActionSetting *tile(const QString &key, const QString &title, const QString &subTitle,
                    char32_t icon, std::function<void()> onTap) {
    auto *row = new ActionSetting(ActionSetting::Options{
        .title = title, .leading = icon, .onTap = std::move(onTap), .subTitle = subTitle});
    // A tile given no key keeps an empty object name, as the account setup tile does.
    if (!key.isEmpty())
        row->setObjectName(key);
    return row;
}

// Core call 88.
QCoro::Task<AccountData> loadAccountData(QPointer<User> user) {
    // There is no AccountData to return without a user, so the task ends with an exception, which
    // goes to the awaiting caller.
    if (!user)
        throw TaskCancelled();
    AccountData data = co_await user->account().loadAccountData();
    co_return data;
}

// The user is taken by value, here and in the coroutines below, because a parameter is copied into
// the coroutine's frame. A capture of the tap's lambda would be gone if the tile were deleted
// during the wait.
QCoro::Task<void> showAccountInfo(QPointer<User> user) {
    AppBannerPresenter banner;
    // A local callable, and not a temporary, so that it lives in this frame as long as the awaited
    // call may use it.
    auto start = [user] { return loadAccountData(user); };
    const std::optional<AccountData> data = co_await guardFfiCall(start, banner);
    // Without data no dialog opens.
    if (data)
        co_await openAccountInfo(*data);
}

QCoro::Task<void> renameAccount() {
    const bool renamed = co_await openRenameAccountDialog();
    // A dialog that ends with false changes nothing on this page and stays without a toast.
    if (renamed)
        Toast::showSuccessMessage(AppContext::intl().accountNameChanged());
}

// A dialog whose value shows a toast, skipped when the page went meanwhile.
template <typename T>
QCoro::Task<void> toastOnValue(Page page, QCoro::Task<std::optional<Result<T>>> dialog,
                               QString message) {
    // QCoro starts a task as soon as it is called, so the dialog is already under way when it is
    // passed in. This line only waits for its result.
    const std::optional<Result<T>> result = co_await std::move(dialog);
    if (!page)
        co_return;
    AppBannerPresenter banner;
    handleDialogResult(result, banner,
                       [&message](const T &) { Toast::showSuccessMessage(message); });
}

// Takes no page, unlike the export and import coroutines: the toast and the move to "/" follow a
// successful restore even if this page has gone meanwhile.
QCoro::Task<void> restoreAccount(QPointer<User> user) {
    // The test has to stand before *user below. The user is not touched again after the wait.
    if (!user)
        co_return;
    const std::optional<Result<RestoreArchiveState>> result =
        co_await openRestoreAccountDialog(*user);
    AppBannerPresenter banner;
    handleDialogResult(result, banner, [](const RestoreArchiveState &) {
        Toast::showSuccessMessage(AppContext::intl().accountRestored());
        AppContext::go(QStringLiteral("/"));
    });
}

QCoro::Task<void> importSecrets(Page page, QPointer<User> user) {
    if (!user)
        co_return;
    const std::optional<Result<ImportResult>> result = co_await openImportSecretsDialog(*user);
    // The user was needed only to open the dialog; from here on the page decides whether the
    // outcome is still shown here.
    if (!page)
        co_return;
    AppBannerPresenter banner;
    // The import notice comes first, then the success toast with an action that opens the folder
    // the import reported.
    handleDialogResult(result, banner, [&banner](const ImportResult &imported) {
        showImportNotice(imported, banner);
        const AppLocalizations &texts = AppContext::intl();
        // The id is copied out because the toast's action can be tapped long after the result has
        // been destroyed.
        const QUuid id = imported.folder.id;
        Toast::showSuccessMessage(
            texts.importCompleted(), nullptr,
            AppSnackBarAction{texts.open().toUpper(), [id] { FolderRoute(id).go(); }});
    });
}

} // namespace

// The user is kept as a QPointer and not owned. The later methods test it, since the page may
// outlive the user.
ManageAccountSettings::ManageAccountSettings(User &user, QWidget *parent)
    : QWidget(parent), _user(&user) {
    setObjectName(QStringLiteral("ManageAccountSettings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // Above the tiles and kept when they are made anew.
    layout->addWidget(new PasswordOfferPanel(user));
    // The authenticator export follows the folder list. Only its coming or
    // going makes the tiles anew: a folder an import adds leaves them (and
    // the Import tile the closing dialog gives the focus back to) in place.
    connect(&user.folders(), &Notifier::changed, this, [this] {
        // With the flag false, an added ordinary folder gives false != false and nothing happens;
        // the authenticator appearing gives true != false and one rebuild. build then stores true,
        // so further changes are quiet again.
        if (_user && _user->folders().authenticator().has_value() != _withAuthenticator)
            build();
    });
    // Runs after the panel has been added, because build appends the tiles at the end of the
    // layout.
    build();
}

// Makes all sections first and swaps them for the old ones at the end, so the page is not left
// empty in between. It runs again on later changes and must not assume a first call.
void ManageAccountSettings::build() {
    // When the user has gone, the tiles already shown stay as they are.
    if (!_user)
        return;
    const AppLocalizations &texts = AppContext::intlOf(this);
    // The tap handlers capture these guarded copies and not this, so a handler or its coroutine
    // can outlast the page and find out by testing them.
    QPointer<User> user = _user;
    Page page(this);

    QList<QWidget *> general{
        tile(QStringLiteral("settings:account-info"), texts.settingAccountInfo(),
             texts.settingAccountInfoSubTitle(), 0xE88E,
             [user] { detached(showAccountInfo(user), QStringLiteral("account info")); }),
        tile(QStringLiteral("settings:account-rename"), texts.settingAccountName(),
             texts.settingAccountNameSubTitle(), 0xE3C9,
             [] { detached(renameAccount(), QStringLiteral("rename account")); }),
        tile(QString(), texts.settingAccountSetup(), texts.settingAccountSetupSubTitle(), 0xE8B8,
             [] { detached(openAccountSetupDialog(), QStringLiteral("account setup")); }),
    };
    // This entry is given a route of its own instead of a tap handler that opens a dialog.
    auto *report = new PageSetting(texts.settingAccountReport(), 0xE873,
                                   std::make_shared<AccountReportRoute>(),
                                   texts.settingAccountReportSubTitle());
    // The row is not made by tile, so its object name is set here.
    report->setObjectName(QStringLiteral("settings:account-report"));
    general << report;

    QList<QWidget *> backup{
        tile(QStringLiteral("settings:export-archive"), texts.exportArchive(),
             texts.settingExportArchiveSubTitle(), 0xE149,
             [page, user] {
                 // The dialog takes a reference, so the user is tested at the moment of the tap
                 // and not when the tile is made. Without a user the tap does nothing.
                 if (user)
                     detached(toastOnValue(page, openExportAccountDialog(*user),
                                           AppContext::intl().exportArchiveSuccess()),
                              QStringLiteral("export archive"));
             }),
        tile(QStringLiteral("settings:restore-archive"), texts.settingRestoreArchive(),
             texts.settingRestoreArchiveSubTitle(), 0xE929,
             [user] { detached(restoreAccount(user), QStringLiteral("restore archive")); }),
    };

    QList<QWidget *> migrate{
        tile(QStringLiteral("settings:migrate-import"), texts.import_(),
             texts.settingMigrateImportSubTitle(), 0xE890,
             [page, user] {
                 // No test is needed before this call, since importSecrets tests the user before
                 // using it.
                 detached(importSecrets(page, user), QStringLiteral("import secrets"));
             }),
        tile(QStringLiteral("settings:migrate-export"), texts.export_(),
             texts.settingMigrateExportSubTitle(), 0xE2C6,
             [page, user] {
                 if (user)
                     detached(toastOnValue(page, openExportSecretsDialog(*user),
                                           AppContext::intl().dataExported()),
                              QStringLiteral("export secrets"));
             }),
    };
    // Recorded together with the tiles it decides on. The folder listener compares against it, and
    // a stale value would cause needless rebuilds or miss a needed one.
    _withAuthenticator = _user->folders().authenticator().has_value();
    if (_withAuthenticator) {
        // Appended last, so the import and export tiles keep their places whether or not this one
        // exists.
        migrate << tile(QStringLiteral("settings:export-authenticator"),
                        texts.settingMigrateAuthenticatorExport(),
                        texts.settingMigrateAuthenticatorExportSubTitle(), 0xF7A3, [page, user] {
                            if (user)
                                detached(toastOnValue(page, openExportAuthenticatorDialog(*user),
                                                      AppContext::intl().dataExported()),
                                         QStringLiteral("export authenticator"));
                        });
    }

    // One reading serves both the section's colours and the comparison in changeEvent.
    _dark = ThemeColors::current().isDarkTheme();
    const DangerZoneColors danger = DangerZoneColors::of(_dark);
    // These entries open their dialogs without an argument, so their handlers capture neither the
    // page nor the user.
    QList<QWidget *> dangerZone{
        new DangerZoneSetting(
            QStringLiteral("settings:account:change-password"), texts.rotatePassword(),
            texts.settingChangePasswordSubTitle(), 0xE897,
            [] { detached(openChangePasswordDialog(), QStringLiteral("change password")); }),
        new DangerZoneSetting(
            QStringLiteral("settings:account:update-cipher"), texts.settingUpdateCipher(),
            texts.settingUpdateCipherSubTitle(), 0xE0DA,
            [] { detached(openUpdateCipherDialog(), QStringLiteral("update cipher")); }),
        new DangerZoneSetting(
            QStringLiteral("settings:account:compact"), texts.compactAccount(),
            texts.settingCompactAccountSubTitle(), 0xE5D6,
            [] { detached(openCompactAccountDialog(), QStringLiteral("compact account")); }),
        new DangerZoneSetting(
            QStringLiteral("settings:account:delete"), texts.deleteAccount(),
            texts.settingDeleteAccountSubTitle(), 0xE872,
            [] { detached(openDeleteAccountDialog(), QStringLiteral("delete account")); }),
    };

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Each section takes ownership of the widgets in its list, so a row must appear in one list
    // only.
    column->addWidget(new SettingsSection(texts.settingGeneral(), general));
    column->addWidget(new SettingsSection(texts.settingBackup(), backup));
    column->addWidget(new SettingsSection(texts.settingMigrate(), migrate));
    // The danger border also colours the dividers between the entries, as SettingsSection uses one
    // colour for both.
    auto *zone = new SettingsSection(texts.dangerZoneTitle(), dangerZone, danger.border);
    // The title colour is set on this section's label alone; the other three sections keep theirs.
    zone->setTitleColor(danger.title);
    zone->setObjectName(QStringLiteral("settings:danger-zone"));
    column->addWidget(zone);
    column->addStretch(1);
    // A tile may be in the middle of its own tap.
    if (_content) {
        _content->hide();
        // Without its parent the old content leaves the layout immediately, so old and new tiles
        // are not laid out together. It is hidden first because a widget without a parent counts
        // as a window.
        _content->setParent(nullptr);
        _content->deleteLater();
    }
    _content = content;
    // The layout now holds the password panel followed by the new content, in the same order as
    // after the first build.
    layout()->addWidget(_content);
}

void ManageAccountSettings::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // The danger rows follow the theme by themselves, but the section's border and title colours
    // are fixed when it is made, so the tiles are built again. Events that leave the theme light
    // or dark as before are passed over, which keeps the tiles and the focus in them.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) &&
        ThemeColors::current().isDarkTheme() != _dark)
        build();
}
