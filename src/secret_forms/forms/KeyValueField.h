#pragma once

#include "ffi/api/types/Credential.h"
#include "forms/NameChangeEvent.h"

#include <QWidget>

#include <functional>
#include <optional>

class FormKey;

// One row of a credentials list. Editable: a titled section with the key
// cell and the value cell (hidden like a password), and a delete button
// while the list has two rows or more. Viewed: the value alone, hidden,
// labelled with its key, whose menu copies value, key or "key=value".
class KeyValueField : public QWidget {
    Q_OBJECT
public:
    using KeyCheck =
        std::function<std::optional<QString>(const QString &fieldName, const QString &text)>;

    struct Options {
        FormKey *formKey = nullptr;
        int rowCount = 0;
        int rowIndex = 0;
        // The array cell's item name ("credentials_0").
        QString fieldName;
        Credential row;
        std::function<void(int rowIndex)> onRemove;
        std::function<void()> onSubmit;
        std::function<void(const NameChangeEvent &)> onKeyChanged;
        std::function<void(const QString &)> onValueChanged;
        std::function<std::optional<QString>(const QString &fieldName)> errorText;
        KeyCheck keyCheck;
        KeyCheck valueCheck;
        bool readOnly = false;
    };

    explicit KeyValueField(Options options, QWidget *parent = nullptr);

    // The field names of the row's key and value.
    const QString &nameFieldName() const { return _nameFieldName; }
    const QString &passFieldName() const { return _passFieldName; }

private:
    QWidget *editableRow();
    QWidget *viewedRow();

    Options _options;
    const QString _nameFieldName;
    const QString _passFieldName;
};
