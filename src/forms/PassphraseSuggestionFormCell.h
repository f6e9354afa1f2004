#pragma once

#include "ffi/api/types/GeneratedPassword.h"
#include "forms/BuilderFormCell.h"

#include <functional>

class DropDown;

// The suggestions of the password assistant, the selection first shown as given.
class PassphraseSuggestionFormCell : public BuilderFormCell {
    Q_OBJECT
public:
    PassphraseSuggestionFormCell(std::function<void(const GeneratedPassword &)> onChanged,
                                 QList<GeneratedPassword> suggestions, GeneratedPassword value,
                                 std::optional<CellDecoration> cellDecoration = {},
                                 QWidget *parent = nullptr);
    DropDown *dropDown() const;
};
