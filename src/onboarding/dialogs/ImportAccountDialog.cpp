#include "onboarding/dialogs/ImportAccountDialog.h"

#include "controls/ControlCatalogue.h"
#include "controls/FixedOutlinedButton.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/DialogColumn.h"
#include "dialogs/DialogText.h"
#include "dialogs/HostedDialog.h"
#include "l10n/AppLocalizations.h"
#include "navigation/RootNavigator.h"
#include "onboarding/ImportArchive.h"

#include <QScrollArea>
#include <QVBoxLayout>

ImportAccountDialog::ImportAccountDialog(FileDialogs *fileDialogs, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("import-account-dialog"));
    const AppLocalizations &texts = controlCatalogue(RootNavigator::main());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(dialogTitle(texts.importAccountTitle()));
    _body = new ImportArchiveBody(fileDialogs);
    column->addWidget(DialogColumn::scrolled(_body, 320, 640), 1);
    // Leaving is offered at the file choice; the review has a Cancel of its
    // own beside its import, which goes back to the file choice, and a
    // second one here would read the same and do another thing.
    auto *cancel = new FixedOutlinedButton(texts.cancel(), [this] { this->cancel(); });
    cancel->setObjectName(QStringLiteral("dialog-cancel"));
    column->addWidget(cancel, 0, Qt::AlignTrailing);
    ImportArchive *import = _body->importArchive();
    const auto ownCancel = [import, cancel] {
        // An account already on this device is offered "Sign in" alone.
        const bool reviewing = import->archive() && !import->archive()->inventory.exists;
        cancel->setVisible(!reviewing);
    };
    connect(import, &ImportArchive::stepChanged, cancel, ownCancel);
    ownCancel();
}

void ImportAccountDialog::cancel() {
    emit finished(std::nullopt);
}

QCoro::Task<void> openImportAccountDialog(FileDialogs *fileDialogs) {
    beforeShowDialog();
    auto *body = new ImportAccountDialog(fileDialogs);
    body->setMinimumWidth(320);
    body->setMaximumWidth(640);
    QCoro::Task<std::optional<bool>> showing =
        showHostedDialog<bool>(QStringLiteral("import-account"), body);
    std::optional<bool> closed = co_await std::move(showing);
    Q_UNUSED(closed)
}
