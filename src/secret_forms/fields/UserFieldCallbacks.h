#pragma once

#include "secret_forms/fields/CustomField.h"

#include <QString>

#include <functional>
#include <memory>

// How the custom-field section reports the person's actions to the form
// state that owns the fields (SecretFormState binds them).
struct UserFieldCallbacks {
    // A completed drag: the field's index and the gap it was dropped in.
    std::function<void(int oldIndex, int newIndex)> reorder;
    std::function<void(int index, const QString &fieldName)> remove;
    std::function<void(const std::shared_ptr<CustomField> &field, QString label)> rename;
    // Typing; no rebuild.
    std::function<void(const QString &fieldName, const QString &value)> valueChanged;
    // Enter in a single-line field: submits the form.
    std::function<void()> onSubmitted;
    std::function<void(bool editMode)> editModeChanged;
};
