/*
 * Shows a contact as the sections of its card's kind and rebuilds the card from them on saving.
 * The constructor fixes the kind, then hands the section inputs and the name cell's options to one
 * ContactTypeForm, with the common cells after it. getFormDataType uses the same kind, so the
 * properties rebuilt are those of the sections shown.
 */
#include "secret_forms/forms/ContactForm.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "model/user/User.h"
#include "secret_forms/contact/ContactTypeForm.h"
#include "secret_forms/contact/ContactVcard.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
// The stored card's own kind wins over the context's. A stored card that names no kind falls back
// to the context, just as a new contact does.
Kind kindOf(const SecretFormContext &context, const std::optional<ContactFormRecord> &initial) {
    if (initial && initial->vcard->kind)
        return initial->vcard->kind->value;
    return context.contactType;
}
} // namespace

ContactForm::ContactForm(const SecretFormContext &context, QWidget *parent)
    : SecretFormWidget(context, QStringLiteral("contact"), true, parent),
      _kind(kindOf(context, initialValue())) {
    const std::optional<ContactFormRecord> &initial = initialValue();

    ContactSectionInputs inputs;
    inputs.formKey = formKey();
    inputs.readOnly = isReadOnly();
    if (initial)
        inputs.vcard = *initial->vcard;
    // A pointer to the form's error map, not a copy, so the map has to outlive the sections' use
    // of it.
    inputs.errors = &errors();
    QPointer<ContactForm> self(this);
    inputs.onSubmit = [self](const QString &) {
        if (self)
            self->onTextFieldSubmitted();
    };

    NameFormCell::NameOptions n;
    n.name = QStringLiteral("name");
    n.formKey = formKey();
    n.label = controlCatalogue(this).nameInput();
    n.errorText = errors().value(n.name);
    n.autofocus = autofocusField() == n.name;
    if (initial)
        n.initialValue = initial->name;
    n.onSubmitted = [this](const QString &) { onTextFieldSubmitted(); };
    n.validator = [this](const QVariant &value) { return nameValidator(value); };
    if (context.checkAvailability)
        n.checkAvailability = [this](QString name) {
            // Goes through this->context() because the constructor's parameter is a reference that
            // may be gone when the name is checked.
            return this->context().checkAvailability(std::move(name), this->context().folder);
        };
    n.onNameChanged = [this](const NameChangeEvent &event) { nameTakenHint(event); };
    n.key = key(QStringLiteral("name-cell"));

    cellsLayout()->addWidget(new ContactTypeForm(_kind, inputs, std::move(n), context.user, this));
    auto *gap = new QWidget;
    gap->setFixedHeight(16);
    cellsLayout()->addWidget(gap);
    endCells(initial ? initial->userData.comment : std::nullopt);
}

QCoro::Task<ContactFormRecord> ContactForm::getFormDataType(FormData data) {
    ContactFormRecord record;
    // Has to run before the folder is chosen below, so that the contacts folder has the last word.
    fillShared(record, data);
    // A contact lives in the contacts folder; an account without one keeps
    // the folder the form was opened with.
    if (context().user)
        if (const std::optional<Summary> contacts = context().user->folders().contact())
            record.folder = *contacts;
    const std::optional<ContactFormRecord> &initial = initialValue();
    record.vcard = rebuildVcard(initial ? std::optional<Vcard>(*initial->vcard) : std::nullopt,
                                _kind, data);
    UserData userData = co_await recordUserData(data);
    record.userData = std::move(userData);
    co_return record;
}
