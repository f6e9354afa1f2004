#pragma once

#include "ffi/api/types/IdentityKind.h"

#include <QWidget>

class DropDown;
class FormKey;
class HiddenField;

// The kind of an identity document, chosen from the seven kinds; the form
// holds the chosen IdentityKind under the given name.
class IdentityDropDown : public QWidget {
    Q_OBJECT
public:
    IdentityDropDown(const QString &name, IdentityKind kind, FormKey *formKey, bool readOnly,
                     QWidget *parent = nullptr);

    IdentityKind selected() const { return _selected; }
    void setSelected(IdentityKind kind);
    DropDown *dropDown() const { return _dropDown; }

private:
    QString _name;
    FormKey *_formKey;
    IdentityKind _selected;
    HiddenField *_hidden;
    DropDown *_dropDown;
};
