#pragma once

#include "forms/FormCell.h"

// A form cell around any builder: editable, no paddings of its own (its label
// carries its own), for the password-quality and generator cells.
class BuilderFormCell : public FormCell {
    Q_OBJECT
public:
    BuilderFormCell(QString name, FieldBuilder builder, std::optional<QString> label = {},
                    CellDecoration cellDecoration = {}, QWidget *parent = nullptr);
};
