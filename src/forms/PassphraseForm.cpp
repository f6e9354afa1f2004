/*
 * Builds a form with one password cell and reads the submitted text back into a
 * PassphraseFormState. The form's key, error and initial value go into the cell once, in the
 * constructor; submitting and validating come back through lambdas.
 */
#include "forms/PassphraseForm.h"

#include "controls/ControlCatalogue.h"
#include "forms/PassphraseFormCell.h"
#include "l10n/AppLocalizations.h"

#include <QVBoxLayout>

PassphraseForm::PassphraseForm(Options options, PassOptions passOptions,
                               std::optional<PassphraseFormState> initialValue,
                               SubmitHandler onSubmit, QWidget *parent)
    : FormWidget(std::move(options), std::move(initialValue), std::move(onSubmit), parent) {
    PassphraseFormCell::PassOptions p;
    // The same name is used for the error, the autofocus, the validator and the submitted value,
    // so they must change together.
    p.name = QStringLiteral("passphrase");
    p.formKey = formKey();
    p.cellDecoration = CellDecoration::lone();
    p.cellDecoration.frameColor = passOptions.cellBorderColor;
    p.label = controlCatalogue(parent).passwordInput();
    p.errorText = errors().value(QStringLiteral("passphrase"));
    p.hintText = passOptions.hintText;
    p.readOnly = isReadOnly();
    p.autofocus = autofocusField() == QStringLiteral("passphrase");
    if (this->initialValue())
        p.initialValue = this->initialValue()->passphrase;
    p.onSubmitted = [this](const QString &) { onTextFieldSubmitted(); };
    p.validator = [this](const QVariant &value) {
        return requiredValidator(QStringLiteral("passphrase"), value);
    };
    // Only the show and hide control is switched on; the assistant stays off by default.
    p.options.viewable = true;
    p.onDarkSurface = passOptions.onDarkSurface;
    _cell = new PassphraseFormCell(std::move(p));
    cellsLayout()->addWidget(_cell);
}

QCoro::Task<PassphraseFormState> PassphraseForm::getFormDataType(FormData data) {
    // Never trimmed: spaces are part of a password.
    PassphraseFormState state;
    state.passphrase = dataValue(data, QStringLiteral("passphrase")).toString();
    co_return state;
}
