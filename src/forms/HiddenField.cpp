#include "forms/HiddenField.h"

#include "forms/FormBuilderForm.h"
#include "forms/FormField.h"
#include "forms/FormKey.h"

HiddenField::HiddenField(const QString &name, FormKey *formKey, const QVariant &initialValue,
                         QWidget *parent)
    : QWidget(parent), _formKey(formKey), _field(new FormField(name, initialValue, this)) {
    setFixedSize(0, 0);
    hide();
    if (_formKey && _formKey->currentForm())
        _formKey->currentForm()->registerField(_field);
}

HiddenField::~HiddenField() {
    if (_formKey && _formKey->currentForm())
        _formKey->currentForm()->unregisterField(_field);
}
