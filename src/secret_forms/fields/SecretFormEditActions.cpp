/*
 * Stacks the add-field button over the verify checkbox and runs the dialog behind the button. A
 * click starts addField as a detached task, which awaits the opener and emits customFieldAdded; a
 * checkbox change goes straight to onVerifyChanged.
 */
#include "secret_forms/fields/SecretFormEditActions.h"

#include "controls/CheckboxLabel.h"
#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "secret_forms/dialogs/TypeChooserOpeners.h"
#include "secret_forms/fields/AddFieldButton.h"

#include <QPointer>
#include <QVBoxLayout>

SecretFormEditActions::SecretFormEditActions(bool verify, std::function<void(bool)> onVerifyChanged,
                                             QWidget *parent)
    : QWidget(parent), _opener(&openFieldTypeDialog) {
    setObjectName(QStringLiteral("secret:edit-actions"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    _addField = new AddFieldButton(
        [this] { detached(addField(), QStringLiteral("add custom field")); }, this);
    column->addWidget(_addField);
    _verify =
        new CheckboxLabel(QStringLiteral("secret:verify"), controlCatalogue(parent).verifyLabel(),
                          verify, std::move(onVerifyChanged), this);
    column->addWidget(_verify);
}

QCoro::Task<void> SecretFormEditActions::addField() {
    QPointer<SecretFormEditActions> self(this);
    // A local copy keeps the function object, with whatever it captured, alive while the dialog is
    // open, even if this widget is destroyed or setFieldOpener replaces _opener.
    FieldOpener opener = _opener;
    std::shared_ptr<CustomField> field = co_await opener(this);
    if (self && field)
        emit self->customFieldAdded(field);
}
