/*
 * Asks for an address name with a one-field form and reports the result through a signal. Ok
 * submits the form, whose callback passes the entered name to finish(), while Cancel calls
 * finish() with no value. Both ways meet there, and a flag lets only the first one emit.
 */
#include "secret_forms/dialogs/AddressNameDialog.h"

#include "controls/ControlCatalogue.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/CancelOkRow.h"
#include "dialogs/DialogText.h"
#include "dialogs/HostedDialog.h"
#include "forms/FormKeys.h"
#include "forms/NameForm.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"

#include <QPointer>
#include <QLabel>
#include <QVBoxLayout>

AddressNameDialog::AddressNameDialog(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("address-name-dialog"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(dialogTitle(texts.addressNameTitle()));

    FormWidgetState::Options o;
    o.formKey = &FormKeys::addressNameFormKey();
    o.key = &FormKeys::addressNameForm();
    o.autofocusField = QStringLiteral("name");
    NameForm::NameOptions n;
    n.label = texts.nameInput();
    // The submission runs as a coroutine and may end after the dialog is gone. The guarded pointer
    // then skips finish(), and the form still gets its answer.
    QPointer<AddressNameDialog> self(this);
    _form = new NameForm(o, n, NameFormState{QString()},
                         [self](NameFormState state) -> QCoro::Task<std::optional<bool>> {
                             if (self)
                                 self->finish(state.name);
                             co_return true;
                         });
    _form->setObjectName(QStringLiteral("addressNameForm"));
    column->addWidget(_form);

    column->addLayout(cancelOkRow(
        texts, this, [this] { cancel(); },
        [this] { detached(_form->submit(), QStringLiteral("address name")); }));
}

void AddressNameDialog::cancel() {
    finish(std::nullopt);
}

void AddressNameDialog::finish(std::optional<QString> name) {
    if (_finished)
        return;
    // Set before the signal is emitted, so a slot that calls cancel() in response finds the dialog
    // already finished and causes no second signal.
    _finished = true;
    emit finished(std::move(name));
}

// The body may grow from 320 to 640 pixels wide. An empty result means that no name was given,
// which differs from an empty name.
QCoro::Task<std::optional<QString>> openAddressNameDialog(QWidget *parent) {
    Q_UNUSED(parent)
    return showGuardedHostedDialog<QString, AddressNameDialog>(
        QStringLiteral("address-name"), [](QWidget *scope) {
            auto *body = new AddressNameDialog(scope);
            body->setMinimumWidth(320);
            body->setMaximumWidth(640);
            return body;
        });
}
