#pragma once

#include "controls/PopupMenuCallback.h"
#include "forms/CellDecoration.h"
#include "forms/FormCell.h"
#include "secret_forms/fields/CustomField.h"

#include <functional>
#include <memory>
#include <optional>

class FileDialogs;
class FormKey;

// What the cell of one custom field is built from.
struct CustomFieldWidgetOptions {
    std::shared_ptr<CustomField> field;
    CellDecoration cellDecoration;
    FormKey *formKey = nullptr;
    int index = 0;
    bool readOnly = false;
    bool editMode = false;
    std::optional<QString> errorText;
    std::function<void(const QString &)> onChanged;
    std::function<void(const QString &)> onSubmitted;
    std::function<void(const QString &)> onUrlChanged;
    QList<PopupMenuCallback> readOnlyPopupMenuItems;
    FormCell::TrailingBuilder trailingBuilder;
    // The platform's file dialogs when absent.
    FileDialogs *fileDialogs = nullptr;
};

// The cell of a custom field by its type: a multi-line cell for a note, a
// web-address cell for a link, a password cell, a file cell for an
// attachment. Its control key is "custom-field:" and the index, its name the
// field's name and its label the field's label; it is read-only when the
// form is or in edit mode. Throws std::invalid_argument for another type.
FormCell *getCustomFieldWidget(CustomFieldWidgetOptions options);

// The trailing part of an editable field's cell: nothing outside edit mode;
// in edit mode the field's actions menu (Rename, Delete) and a drag handle.
FormCell::TrailingBuilder
writeTrailingBuilder(std::shared_ptr<CustomField> field,
                     std::function<void(const std::shared_ptr<CustomField> &, QString)> rename,
                     std::function<void()> deleteAction, bool editMode, int index);
