#include "secret_forms/dialogs/RenameFieldDialog.h"
#include "dialogs/CancelOkRow.h"

#include "controls/ControlCatalogue.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/DialogText.h"
#include "dialogs/HostedDialog.h"
#include "forms/FormKeys.h"
#include "forms/NameForm.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "secret_forms/fields/CustomField.h"

#include <QPointer>
#include <QVBoxLayout>

RenameFieldDialog::RenameFieldDialog(const CustomField &field, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rename-field-dialog"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(dialogTitle(texts.renameFieldTitle()));

    FormWidgetState::Options o;
    o.formKey = &FormKeys::renameFieldFormKey();
    o.key = &FormKeys::renameFieldForm();
    o.autofocusField = QStringLiteral("name");
    NameForm::NameOptions n;
    n.label = texts.label();
    QPointer<RenameFieldDialog> self(this);
    _form = new NameForm(o, n, NameFormState{field.label()},
                         [self](NameFormState state) -> QCoro::Task<std::optional<bool>> {
                             if (self)
                                 self->finish(state.name);
                             co_return true;
                         });
    _form->setObjectName(QStringLiteral("renameFieldForm"));
    column->addWidget(_form);

    column->addLayout(cancelOkRow(
        texts, this, [this] { cancel(); },
        [this] { detached(_form->submit(), QStringLiteral("rename field")); }));
}

void RenameFieldDialog::cancel() {
    finish(std::nullopt);
}

void RenameFieldDialog::finish(std::optional<QString> label) {
    if (_finished)
        return;
    _finished = true;
    emit finished(std::move(label));
}

QCoro::Task<std::optional<QString>> openRenameFieldDialog(QWidget *parent,
                                                          std::shared_ptr<CustomField> field) {
    Q_UNUSED(parent)
    return showGuardedHostedDialog<QString, RenameFieldDialog>(
        QStringLiteral("rename-field"), [field](QWidget *scope) {
            auto *body = new RenameFieldDialog(*field, scope);
            body->setMinimumWidth(320);
            body->setMaximumWidth(640);
            return body;
        });
}
