#pragma once

#include "ffi/api/vcard/Vcard.h"
#include "forms/FormErrors.h"

#include <QString>

#include <functional>
#include <optional>

class FormKey;

// What every section of the contact form is given: the form key, the
// read-only flag, the card the form was opened with (none when creating),
// the form's error map and the submit action, which takes the name of the
// field that was submitted and submits the whole form.
struct ContactSectionInputs {
    FormKey *formKey = nullptr;
    bool readOnly = false;
    std::optional<Vcard> vcard;
    // The form's; it outlives its sections.
    const FormErrors *errors = nullptr;
    std::function<void(const QString &field)> onSubmit;

    std::optional<QString> errorOf(const QString &field) const {
        return errors ? errors->value(field) : std::nullopt;
    }
    // The submit action for a cell's Enter.
    std::function<void(const QString &)> submitAs(const QString &field) const {
        return [submit = onSubmit, field](const QString &) {
            if (submit)
                submit(field);
        };
    }
};
