#pragma once

#include "ffi/api/types/GeneratorType.h"
#include "forms/BuilderFormCell.h"

#include <functional>

class DropDown;

// The generator kind of the password assistant.
class PassphraseTypeFormCell : public BuilderFormCell {
    Q_OBJECT
public:
    PassphraseTypeFormCell(std::function<void(GeneratorType)> onChanged, GeneratorType value,
                           CellDecoration cellDecoration = {}, QWidget *parent = nullptr);
    DropDown *dropDown() const;
};
