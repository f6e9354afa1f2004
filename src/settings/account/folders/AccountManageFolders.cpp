/*
 * Builds the page listing an account's folders, with an import and a create button below the list,
 * and runs the dialogs behind those two buttons. A click starts a detached coroutine that holds
 * the page and the user through QPointers, because either may go while a dialog is open. The
 * coroutine checks both before opening its dialog and checks the page again after the wait. It
 * then hands the outcome to handleDialogResult, whose callback shows the success toast.
 */
#include "settings/account/folders/AccountManageFolders.h"

#include "colors/ThemeStyleSheet.h"
#include "controls/AppBannerPresenter.h"
#include "controls/BorderBox.h"
#include "controls/BoxTitle.h"
#include "controls/Toast.h"
#include "forms/dialogs/NewFolderDialog.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/HandleDialogResult.h"
#include "model/user/User.h"
#include "navigation/AccountFoldersRoute.h"
#include "navigation/AppContext.h"
#include "navigation/FolderRoute.h"
#include "settings/account/folders/ManagedFolderList.h"
#include "settings/dialogs/ImportFolderDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

AccountManageFolders::AccountManageFolders(User &user, QWidget *parent)
    : QWidget(parent), _user(&user) {
    setObjectName(QStringLiteral("AccountManageFolders"));
    const AppLocalizations &texts = AppContext::intlOf(this);

    _list = new ManagedFolderList(
        user.folders(), [](const Summary &folder) { AccountFoldersRoute(folder.id).go(); });

    auto *create = new QPushButton(texts.createFolder());
    create->setObjectName(QStringLiteral("folder:create"));
    create->setToolTip(texts.createFolderTooltip());
    create->setDefault(true);
    // Copied into both click handlers and passed on as the coroutine's `self`. Capturing `this`
    // would leave the coroutine with no way to tell that the page was destroyed while it waited.
    QPointer<AccountManageFolders> self(this);
    connect(create, &QPushButton::clicked, this, [self] {
        if (self)
            detached(AccountManageFolders::create(self, self->_user),
                     QStringLiteral("create folder"));
    });

    auto *import = new QPushButton(texts.importFolder());
    import->setObjectName(QStringLiteral("folder:import"));
    import->setProperty(ThemeStyleSheet::variantProperty, ThemeStyleSheet::outlined);
    import->setToolTip(texts.importFolderTooltip());
    connect(import, &QPushButton::clicked, this, [self] {
        if (self)
            detached(AccountManageFolders::importFolder(self, self->_user),
                     QStringLiteral("import folder"));
    });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    // The leading stretch pushes both buttons to the trailing end of the row, with the create
    // button outermost.
    buttons->addStretch(1);
    buttons->addWidget(import);
    buttons->addWidget(create);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new BoxTitle(texts.folders()));
    column->addWidget(new BorderBox(_list));
    column->addSpacing(16);
    column->addLayout(buttons);
    // Takes the spare height, so a short list leaves the buttons right below it and not at the
    // bottom of the page.
    column->addStretch(1);
}

QCoro::Task<void> AccountManageFolders::create(QPointer<AccountManageFolders> self,
                                               QPointer<User> user) {
    if (!self || !user)
        co_return;
    const std::optional<Result<Summary>> result = co_await openNewFolderDialog(self, *user);
    // Only the page is checked again, since its texts are needed next; the user is not used after
    // the dialog.
    if (!self)
        co_return;
    AppBannerPresenter banner;
    const AppLocalizations &texts = AppContext::intlOf(self);
    handleDialogResult(result, banner, [&texts](const Summary &folder) {
        // The toast's action can be pressed after this coroutine has ended and its result is gone,
        // so the action captures a copy of the id and not the folder.
        const QUuid id = folder.id;
        Toast::showSuccessMessage(
            texts.folderCreated(), nullptr,
            AppSnackBarAction{texts.open().toUpper(), [id] { FolderRoute(id).go(); }});
    });
}

QCoro::Task<void> AccountManageFolders::importFolder(QPointer<AccountManageFolders> self,
                                                     QPointer<User> user) {
    if (!self || !user)
        co_return;
    const std::optional<Result<Summary>> result = co_await openImportFolderDialog(*user);
    // A page closed during the import ends the coroutine here, so neither a banner nor a toast
    // follows.
    if (!self)
        co_return;
    AppBannerPresenter banner;
    const QString done = AppContext::intlOf(self).folderImported();
    handleDialogResult(result, banner,
                       [&done](const Summary &) { Toast::showSuccessMessage(done); });
}
