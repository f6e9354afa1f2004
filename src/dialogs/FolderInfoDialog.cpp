/*
 * Shows the facts of one folder as rows of label and value, and offers a coroutine that opens them
 * and waits until they are closed. The facts come from the summary passed in, except the number of
 * secrets, which is looked up in the signed-in user's counts. All of it is read once while the
 * dialog is built, so an open dialog does not follow later changes.
 */
#include "dialogs/FolderInfoDialog.h"

#include "controls/InfoPair.h"
#include "controls/InfoPairCopyable.h"
#include "dialogs/AppDialog.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/DialogScaffold.h"
#include "dialogs/OpenDialogs.h"
#include "dialogs/StandardActions.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/SummaryExt.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"

#include <QVBoxLayout>

namespace {

// Zero has several meanings here: an empty folder, a folder that the counts do not list, or nobody
// signed in.
quint64 secretsIn(const Summary &folder) {
    // No scope (a picture of the dialog alone) counts as signed out.
    AppModel *model = AppModelScope::of(RootNavigator::main());
    const User *user = model ? model->user() : nullptr;
    if (!user)
        return 0;
    // The first entry with the folder's identifier decides. With counts of 3 for folder A and 5
    // for folder B, asking for B passes over the first entry and answers 5.
    for (const VaultCount &vault : user->documentCount().vaults)
        if (vault.folderId == folder.id)
            return vault.count;
    return 0;
}

} // namespace

FolderInfoDialog::FolderInfoDialog(const Summary &folder, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("folder-info-dialog"));
    setAttribute(Qt::WA_NoSystemBackground);
    const AppLocalizations &intl = AppContext::intlOf(RootNavigator::main());
    // Named first: an unnamed cipher or derivation fails before anything shows.
    const QString cipher = SummaryExt::cipherName(folder.cipher);
    const QString kdf = SummaryExt::kdfName(folder.kdf);

    // Built after the names above, which can throw: the column has no parent yet, so a throw from
    // here on would leave it without an owner.
    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    // Captures the layout pointer by value and gives each row its key, by which it can be found,
    // before adding it. Rows appear in the order of the calls.
    const auto add = [rows](InfoPair *pair, const char *key) {
        pair->setObjectName(QString::fromLatin1(key));
        rows->addWidget(pair);
    };
    add(new InfoPairCopyable(intl.nameInput(), folder.name), "folder-info:name");
    add(new InfoPairCopyable(intl.folderInfoIdentifier(), folder.id.toString(QUuid::WithoutBraces)),
        "folder-info:id");
    add(new InfoPairCopyable(intl.folderInfoCipher(), cipher), "folder-info:cipher");
    add(new InfoPairCopyable(intl.folderInfoKeyDerivation(), kdf), "folder-info:kdf");
    // The count is a plain pair, without the copying that the other rows have.
    add(new InfoPair(intl.folderInfoNumSecrets(), QString::number(secretsIn(folder))),
        "folder-info:secrets");

    auto *dialog = new AppDialog(intl.folderInfoTitle(), column, okAction());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DialogScaffold(dialog, {true, true, {}, {}}));
}

// The summary is taken by value, because a reference could outlive the caller's object while the
// coroutine waits.
QCoro::Task<void> openFolderInfo(Summary folder) {
    beforeShowDialog();
    // Built before the wait: GCC 12 destroys a capturing lambda made inside
    // a co_await expression twice.
    QWidget *content =
        guardedDialog([folder](QWidget *parent) { return new FolderInfoDialog(folder, parent); });
    // The route's result is dropped, so the button and a dismissal look the same to the caller.
    co_await DialogRoute::show(QStringLiteral("folder-info"), DialogRoute::Kind::modal, content);
}
