/*
 * Supplies the drawer with callbacks that open its folder dialogs. The new-folder and folder-info
 * callbacks start their task detached, so the drawer waits for nothing, while deletion returns its
 * task for the caller to await. Creating and deleting look up the signed-in user when they are
 * called, not when the callbacks are built.
 */
#include "shell/StandardDrawerDialogs.h"

#include "controls/AppBannerPresenter.h"
#include "dialogs/FolderInfoDialog.h"
#include "forms/dialogs/ConfirmDeleteFolderDialog.h"
#include "forms/dialogs/NewFolderDialog.h"
#include "model/Detached.h"
#include "model/HandleDialogResult.h"
#include "navigation/AppContext.h"

#include <QPointer>

namespace {

QCoro::Task<void> newFolder(QPointer<QWidget> context) {
    User *user = AppContext::user();
    if (!user)
        co_return;
    const std::optional<Result<Summary>> result = co_await openNewFolderDialog(context, *user);
    // The new folder shows through the account's folder list; only a
    // failure needs telling.
    AppBannerPresenter banner;
    handleDialogResult(result, banner, [](const Summary &) {});
}

// The folder is taken by value so that it lives in the coroutine's frame while the dialog is open.
// With nobody signed in the result is an empty optional.
QCoro::Task<std::optional<Result<Summary>>> deleteFolder(QPointer<QWidget> context,
                                                         Summary folder) {
    User *user = AppContext::user();
    if (!user)
        co_return std::nullopt;
    co_return co_await openDeleteFolderDialog(context, *user, std::move(folder));
}

} // namespace

DrawerFolderDialogs standardDrawerFolderDialogs() {
    DrawerFolderDialogs dialogs;
    dialogs.openNewFolder = [](QWidget *context) {
        detached(newFolder(context), QStringLiteral("new folder"));
    };
    dialogs.openDeleteFolder = [](QWidget *context, Summary folder) {
        return deleteFolder(context, std::move(folder));
    };
    dialogs.openFolderInfo = [](QWidget *, Summary folder) {
        detached(openFolderInfo(std::move(folder)), QStringLiteral("folder info"));
    };
    return dialogs;
}
