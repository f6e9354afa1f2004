#pragma once

#include "ffi/api/types/Secret.h"
#include "ffi/api/types/SecretRow.h"
#include "model/FieldType.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class Clock;

// One custom field of a secret while a secret form is open: the row it was
// opened with (or made for it), the value being edited and whether it was
// edited, and a name unique within the process that names its cell and its
// error message in the form. Forms hold fields by shared pointer; the
// pointer is the field's identity while the list is reordered.
class CustomField {
public:
    // The message of a stored row whose content is not a note, password,
    // link or file.
    static QString unsupportedSecretMessage();

    // Wraps a stored row. Throws std::invalid_argument with
    // unsupportedSecretMessage() for a row of another variant (the field
    // name is used up all the same).
    static std::shared_ptr<CustomField> getField(SecretRow row);
    // A new, empty field of that type; the add-field dialog makes these.
    static std::shared_ptr<CustomField> newCustomField(QString label, FieldType type);

    const QString &fieldName() const { return _fieldName; }
    FieldType type() const { return _type; }
    const SecretRow &row() const { return _row; }
    const QString &value() const { return _value; }
    bool changed() const { return _changed; }
    // The label of the row (the field's name as the person sees it).
    const QString &label() const { return _row.meta.label; }

    // Sets the edited value; the field counts as changed from then on.
    void setValue(QString value);
    // Gives the field a new row with that label, the current content, fresh
    // metadata and no id.
    void setLabel(QString label);
    // True for the first call only, so only the first build of the field's
    // cell takes the focus.
    bool getAutoFocus();
    // The value text of the stored content (a file's name), not the edited
    // value; "" for any other content.
    QString getFieldValue() const;

    // The row to save (see CustomField.cpp). Notes and links are saved
    // trimmed; a password exactly as typed; a stored link keeps its label and
    // title; an untouched attachment keeps its row; a changed one is read
    // from the chosen path (NotRegularFile when that is not a regular file).
    QCoro::Task<SecretRow> update(const Clock *clock = nullptr) const;

    // "CustomField {type = FieldType.Note}".
    QString toString() const;

private:
    CustomField(QString fieldName, FieldType type, SecretRow row, QString value);

    static QString nextFieldName();
    // A row with no id and fresh metadata for the label, holding the given
    // content or the empty content of the type.
    static SecretRow getFieldForType(const QString &label, FieldType type,
                                     std::optional<Secret> secret, const Clock &clock);

    QString _fieldName;
    FieldType _type;
    SecretRow _row;
    QString _value;
    bool _changed = false;
    bool _autoFocus = true;
};

using CustomFieldList = std::vector<std::shared_ptr<CustomField>>;
