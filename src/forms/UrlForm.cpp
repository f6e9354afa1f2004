/*
 * Sets up a form with a single address cell and connects it to the form's submission. The cell's
 * own validator requires a value, while the host's optional check is an asynchronous state
 * validator. Submitted data is finally turned into a UrlFormState.
 */
#include "forms/UrlForm.h"

#include "controls/ControlCatalogue.h"
#include "forms/UrlFormCell.h"
#include "l10n/AppLocalizations.h"

#include <QPointer>
#include <QVBoxLayout>

UrlForm::UrlForm(Options options, UrlOptions urlOptions, std::optional<UrlFormState> initialValue,
                 SubmitHandler onSubmit, QWidget *parent)
    : FormWidget(std::move(options), std::move(initialValue), std::move(onSubmit), parent),
      _urlOptions(std::move(urlOptions)) {
    UrlFormCell::UrlOptions u;
    // The same name is used for the error lookup, the validators and the submitted data, so a
    // change here has to be made in all of them.
    u.name = QStringLiteral("url");
    u.formKey = formKey();
    u.fieldKey = QStringLiteral("url-input");
    u.cellDecoration = _urlOptions.cellDecoration.value_or(CellDecoration::lone());
    u.label = _urlOptions.label.value_or(controlCatalogue(parent).urlInput());
    u.errorText = errors().value(QStringLiteral("url"));
    u.readOnly = isReadOnly();
    u.autofocus = autofocusField() == QStringLiteral("url");
    // The explicit this-> is needed: the constructor parameter has the same name and has already
    // been moved into the base class.
    if (this->initialValue())
        u.initialValue = this->initialValue()->url;
    u.onSubmitted = [this](const QString &) { onTextFieldSubmitted(); };
    u.validator = [this](const QVariant &value) {
        return requiredValidator(QStringLiteral("url"), value);
    };
    u.schemes = _urlOptions.schemes;
    _cell = new UrlFormCell(std::move(u));
    cellsLayout()->addWidget(_cell);
}

// Without a host check the map stays empty and no state validator is added.
FormWidgetState::Validators UrlForm::getStateValidators() {
    Validators validators;
    if (!_urlOptions.urlValidator)
        return validators;
    // The host's check may outlast the form, so the validator holds a guarded pointer and its own
    // copy of the check instead of using members.
    QPointer<UrlForm> self(this);
    const UrlValidator check = _urlOptions.urlValidator;
    validators.insert(QStringLiteral("url"),
                      [self, check](QVariant value) -> QCoro::Task<std::optional<QString>> {
                          const QString url = value.isNull() ? QString() : value.toString();
                          std::optional<QString> message = co_await check(url);
                          // The message is put on the field only while the form exists; it is
                          // returned either way, and no message means the address passed.
                          if (message && self)
                              self->setError(QStringLiteral("url"), *message);
                          co_return message;
                      });
    return validators;
}

QCoro::Task<UrlFormState> UrlForm::getFormDataType(FormData data) {
    co_return UrlFormState{dataValue(data, QStringLiteral("url")).toString()};
}
