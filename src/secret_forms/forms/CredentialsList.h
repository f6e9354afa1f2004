#pragma once

#include "ffi/api/types/Credential.h"
#include "forms/ArrayFormCell.h"
#include "secret_forms/forms/KeyValueField.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class FormKey;
class QVBoxLayout;

// The rows of a credentials list, sorted by key when it starts. Editable, an
// "Add credentials" button puts a new empty row at the top, and a row's
// delete button takes it out; the whole list is the form's hidden
// "credentials" value, each key and value a field of its own
// ("credentials_0_name", "credentials_0_pass"). Every key must be unique.
class CredentialsList : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::vector<Credential> credentials;
        FormKey *formKey = nullptr;
        std::function<std::optional<QString>(const QString &fieldName)> errorText;
        // The form's key check: the field, its text and whether no other row
        // has that key.
        std::function<std::optional<QString>(const QString &fieldName, const QString &text,
                                             bool unique)>
            nameValidator;
        KeyValueField::KeyCheck valueValidator;
        bool readOnly = false;
        std::function<void()> onSubmit;
    };

    explicit CredentialsList(Options options, QWidget *parent = nullptr);

    const std::vector<Credential> &credentials() const { return _credentials; }
    // True when no row but the one at index has exactly this key.
    bool isUniqueName(int index, const QString &name) const;

    void addRow();
    void removeRow(int index);

private:
    // Takes the rows' fields and the list's out of the form, so that rows
    // built under new indices start from their own texts.
    void unregisterAllFields();
    void rebuild();
    QWidget *buildRow(const QString &fieldName, int index, int count, const QVariant &item,
                      ArrayFormCell::ChangeCallback changed);

    Options _options;
    std::vector<Credential> _credentials;
    QVBoxLayout *_column;
    QPointer<ArrayFormCell> _rows;
};
