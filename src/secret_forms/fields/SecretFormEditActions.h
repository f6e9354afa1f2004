#pragma once

#include "secret_forms/fields/CustomField.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class AddFieldButton;
class CheckboxLabel;

// What stands between an editable secret form's cells and its buttons: the
// add-field button and, 16 pixels below, "Always require verification".
// A field made by the add-field dialog goes to this widget's form only,
// through customFieldAdded.
class SecretFormEditActions : public QWidget {
    Q_OBJECT
public:
    // Asks the person for a new field; none when dismissed.
    using FieldOpener = std::function<QCoro::Task<std::shared_ptr<CustomField>>(QWidget *context)>;

    SecretFormEditActions(bool verify, std::function<void(bool)> onVerifyChanged,
                          QWidget *parent = nullptr);

    AddFieldButton *addFieldButton() const { return _addField; }
    CheckboxLabel *verifyCheckbox() const { return _verify; }

    // The add-field dialog by default; tests put their own.
    void setFieldOpener(FieldOpener opener) { _opener = std::move(opener); }
    // Opens the add-field dialog and hands its field on.
    QCoro::Task<void> addField();

signals:
    void customFieldAdded(const std::shared_ptr<CustomField> &field);

private:
    AddFieldButton *_addField;
    CheckboxLabel *_verify;
    FieldOpener _opener;
};
