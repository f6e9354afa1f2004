/*
 * Builds one folder's settings page as a column of blocks and runs the export and delete dialogs
 * started from it. The folder's kind decides whether a rename block is built and whether the last
 * block holds a delete button or a notice. Both dialogs are given the folder as current() reports
 * it, so a rename made on this page counts. The coroutines are static and hold the page and the
 * user weakly; after its dialog, remove() needs the page only for the closing signal.
 */
#include "settings/account/folders/EditFolder.h"

#include "controls/Alert.h"
#include "controls/AppBannerPresenter.h"
#include "controls/DangerButton.h"
#include "controls/Toast.h"
#include "dialogs/FolderInfoDialog.h"
#include "forms/dialogs/ConfirmDeleteFolderDialog.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/HandleDialogResult.h"
#include "model/SummaryExt.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/AccountFoldersRoute.h"
#include "navigation/AppContext.h"
#include "settings/account/folders/FolderBlock.h"
#include "settings/account/folders/RenameFolder.h"
#include "settings/dialogs/ExportFolderDialog.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The button is made without a parent; the FolderBlock it is handed to takes it over.
QPushButton *blockButton(const QString &text, const QString &key) {
    auto *button = new QPushButton(text);
    button->setObjectName(key);
    return button;
}

} // namespace

EditFolder::EditFolder(User &user, Summary folder, QWidget *parent)
    : QWidget(parent), _user(&user), _folder(std::move(folder)) {
    setObjectName(QStringLiteral("EditFolder"));
    const AppLocalizations &texts = AppContext::intlOf(this);
    QPointer<EditFolder> self(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    // For an archive `_rename` stays null, and current() relies on that to fall back to `_folder`.
    if (!SummaryExt::isArchive(_folder)) {
        _rename = new RenameFolder(user, _folder);
        column->addWidget(_rename);
    }

    QPushButton *exportButton = blockButton(texts.exportFolder(), QStringLiteral("folder:export"));
    connect(exportButton, &QPushButton::clicked, this, [self] {
        if (self)
            detached(EditFolder::exportFolder(self, self->_user), QStringLiteral("export folder"));
    });
    column->addWidget(
        new FolderBlock(texts.export_(), texts.editFolderExportDetail(), exportButton));

    QPushButton *events = blockButton(texts.eventHistory(), QStringLiteral("folder:events"));
    // The handlers below capture this copy, so the events button needs nothing from the page when
    // it is clicked.
    const QUuid id = _folder.id;
    connect(events, &QPushButton::clicked, this,
            [id] { AccountFoldersRoute(id, AccountFoldersRoute::eventsPage).go(); });
    column->addWidget(new FolderBlock(texts.events(), texts.editFolderEventsDetail(), events));

    QPushButton *info = blockButton(texts.getInfo(), QStringLiteral("folder:info"));
    connect(info, &QPushButton::clicked, this, [self, id] {
        if (!self || !self->_user)
            return;
        // The facts of the folder as it is now, not as the page found it.
        for (const Summary &current : self->_user->folders().list()) {
            // Matching by id still finds a folder whose name has changed. If the folder has left
            // the user's list, the loop runs out and no dialog opens.
            if (current.id == id) {
                detached(openFolderInfo(current), QStringLiteral("folder info"));
                return;
            }
        }
    });
    column->addWidget(new FolderBlock(texts.info(), texts.editFolderInfoDetail(), info));

    if (SummaryExt::isDefault(_folder) || SummaryExt::isArchive(_folder)) {
        auto *notice = new Alert(texts.systemFolderDeleteNotice(), AlertKind::info);
        notice->setObjectName(QStringLiteral("folder:delete-notice"));
        // The empty description makes the notice fill the whole row of the block.
        column->addWidget(new FolderBlock(texts.delete_(), QString(), notice));
    } else {
        auto *remove = new DangerButton(texts.deleteFolder(), [self] {
            if (self)
                detached(EditFolder::remove(self, self->_user), QStringLiteral("delete folder"));
        });
        remove->setObjectName(QStringLiteral("folder:delete"));
        column->addWidget(new FolderBlock(texts.delete_(), texts.editFolderDeleteDetail(), remove));
    }
    column->addStretch(1);
}

Summary EditFolder::current() const {
    // The rename block, where there is one, holds the newer summary; `_folder` is the one the page
    // was built with and is not updated here.
    return _rename ? _rename->folder() : _folder;
}

QCoro::Task<void> EditFolder::remove(QPointer<EditFolder> self, QPointer<User> user) {
    if (!self || !user)
        co_return;
    // The name asked for is the folder's name now, the one the page shows.
    const Summary folder = self->current();
    // Worked out before the dialog from the local copy, because the page may be gone by the time
    // the answer is needed.
    const bool authenticator = SummaryExt::isAuthenticator(folder);
    const std::optional<Result<Summary>> result =
        co_await openDeleteFolderDialog(self, *user, folder);
    AppBannerPresenter banner;
    // The callback's true comes back wrapped in an optional. An outcome that yields no value
    // counts as not deleted, and the steps below are skipped.
    const bool deleted =
        handleDialogResult(result, banner, [](const Summary &) { return true; }).value_or(false);
    // The user may have gone while the dialog was open, so it is checked again. Without it only
    // the preference is left alone; the navigation and the toast still follow.
    if (deleted && authenticator && user) {
        AuthenticatorPreference &preference = user->preferences().security().authenticator();
        co_await preference.setEnabled(user->address(), false);
    }
    if (deleted) {
        // Uses the application-wide texts and not those of `self`, which may be null by now.
        const QString done = AppContext::intl().folderDeleteSuccess();
        AccountFoldersRoute().go();
        Toast::showSuccessMessage(done);
    }
    // Checked last, since the page can go during either wait or through the navigation just above.
    if (self)
        emit self->deleteSettled();
}

QCoro::Task<void> EditFolder::exportFolder(QPointer<EditFolder> self, QPointer<User> user) {
    if (!self || !user)
        co_return;
    const std::optional<Result<Summary>> result =
        co_await openExportFolderDialog(*user, self->current());
    // The page is not checked again here, because nothing below uses it; the success message can
    // appear after the page has closed.
    AppBannerPresenter banner;
    handleDialogResult(result, banner, [](const Summary &) {
        Toast::showSuccessMessage(AppContext::intl().folderExported());
    });
}
