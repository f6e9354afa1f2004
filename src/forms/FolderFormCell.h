#pragma once

#include "forms/FolderDropDown.h"
#include "forms/FormCell.h"

// The folder of a secret while it is edited, under the field name "folder".
class FolderFormCell : public FormCell {
    Q_OBJECT
public:
    FolderFormCell(FormKey *formKey, const Summary &folder, bool readOnly,
                   FolderDropDown::Services services = {}, QWidget *parent = nullptr);

    FolderDropDown *dropDown() const;
};
