#pragma once

#include "ffi/api/types/Summary.h"
#include "secret_forms/fields/CustomField.h"
#include "secret_forms/fields/UserFieldCallbacks.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class AppIconButton;
class FormKey;
class FormSection;
class QVBoxLayout;
class UserFieldsEditor;

// The last section of every secret form: the custom fields, under the title
// "Custom fields" with the edit toggle when the form is editable and has
// fields. Read-only, it shows the fields of the initial record with their
// copy menus; editable, each field is an editable cell, or in edit mode a
// read-only row that can be dragged, renamed and deleted.
class UserDataFields : public QWidget {
    Q_OBJECT
public:
    struct Options {
        Summary folder;
        std::optional<QUuid> secretId;
        FormKey *formKey = nullptr;
        bool readOnly = false;
        // The form's error message for a field name, none without one.
        std::function<std::optional<QString>(const QString &fieldName)> errorText;
        UserFieldCallbacks callbacks;
        bool editMode = false;
        // The fields to show, in order.
        CustomFieldList fields;
        // Shown above the fields: a stored row that could not be opened.
        std::optional<QString> error;
    };

    explicit UserDataFields(Options options, QWidget *parent = nullptr);

    // Shows new inputs: the section is built again.
    void setOptions(Options options);
    // Builds again with the same inputs (new error messages).
    void refresh();

    const Options &options() const { return _options; }
    // Null when the section shows no title (read-only, or no fields).
    AppIconButton *editToggle() const { return _toggle; }
    // Null without an error.
    QWidget *errorView() const { return _error; }
    UserFieldsEditor *editor() const { return _editor; }
    FormSection *section() const { return _section; }

private:
    void build();
    void buildContent();

    Options _options;
    QVBoxLayout *_layout;
    FormSection *_section = nullptr;
    UserFieldsEditor *_editor = nullptr;
    AppIconButton *_toggle = nullptr;
    QWidget *_error = nullptr;
};
