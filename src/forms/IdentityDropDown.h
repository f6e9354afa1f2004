#pragma once

#include "ffi/api/types/IdentityKind.h"

#include <QWidget>

class DropDown;
class FormKey;
class HiddenField;
class QLineEdit;

// The kind of an identity document, chosen from the seven kinds; the form
// holds the chosen IdentityKind under the given name. Read-only it is the
// kind's title as a value, in the text colour, not a greyed-out control.
class IdentityDropDown : public QWidget {
    Q_OBJECT
public:
    IdentityDropDown(const QString &name, IdentityKind kind, FormKey *formKey, bool readOnly,
                     QWidget *parent = nullptr);

    IdentityKind selected() const { return _selected; }
    void setSelected(IdentityKind kind);
    // Null while read-only.
    DropDown *dropDown() const { return _dropDown; }
    // The shown title while read-only, else null.
    QLineEdit *valueField() const { return _value; }

private:
    QString _name;
    FormKey *_formKey;
    IdentityKind _selected;
    HiddenField *_hidden;
    DropDown *_dropDown = nullptr;
    QLineEdit *_value = nullptr;
};
