/*
 * Builds a form around a single name cell and turns its submitted data into a NameFormState. The
 * constructor passes the form's key, error, read-only state and initial value to the cell, and the
 * cell's events come back through the lambdas set here.
 */
#include "forms/NameForm.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"

#include <QVBoxLayout>

NameForm::NameForm(Options options, NameOptions nameOptions,
                   std::optional<NameFormState> initialValue, SubmitHandler onSubmit,
                   QWidget *parent)
    : FormWidget(std::move(options), std::move(initialValue), std::move(onSubmit), parent),
      _nameOptions(std::move(nameOptions)) {
    NameFormCell::NameOptions n;
    // This name also looks up the error, the autofocus and the submitted value below, so all of
    // them must change together.
    n.name = QStringLiteral("name");
    n.formKey = formKey();
    n.fieldKey = QStringLiteral("name-input");
    n.cellDecoration = _nameOptions.cellDecoration.value_or(CellDecoration::lone());
    n.label = _nameOptions.label.value_or(controlCatalogue(parent).nameInput());
    n.errorText = errors().value(QStringLiteral("name"));
    n.readOnly = isReadOnly();
    n.autofocus = autofocusField() == QStringLiteral("name");
    if (this->initialValue())
        n.initialValue = this->initialValue()->name;
    n.onSubmitted = [this](const QString &) { onTextFieldSubmitted(); };
    n.validator = [this](const QVariant &value) { return nameValidator(value); };
    n.checkAvailability = _nameOptions.checkAvailability;
    // The form updates its own hint first, then the host hears of the same event.
    n.onNameChanged = [this](const NameChangeEvent &event) {
        nameTakenHint(event);
        if (_nameOptions.onNameChanged)
            _nameOptions.onNameChanged(event);
    };
    n.key = QStringLiteral("name-cell");
    _cell = new NameFormCell(std::move(n));
    cellsLayout()->addWidget(_cell);
    cellsLayout()->setAlignment(Qt::AlignTop);
}

QCoro::Task<NameFormState> NameForm::getFormDataType(FormData data) {
    co_return NameFormState{dataValue(data, QStringLiteral("name")).toString()};
}
