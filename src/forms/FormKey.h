#pragma once

#include "forms/FormBuilderForm.h"

#include <QPointer>

// Reaches the form-builder form a form builds, from cells and from hosts
// outside it. Keys that several screens share are process-wide objects; the
// key holds whichever form was built with it last.
class FormKey {
public:
    FormBuilderForm *currentForm() const { return _form.data(); }
    void attach(FormBuilderForm *form) { _form = form; }

private:
    QPointer<FormBuilderForm> _form;
};
