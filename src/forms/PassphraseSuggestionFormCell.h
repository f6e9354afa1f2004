#pragma once

#include "ffi/api/types/GeneratedPassword.h"
#include "forms/BuilderFormCell.h"

#include <functional>
#include <memory>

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
    // New suggestions in the same drop-down, which keeps the focus.
    void setSuggestions(QList<GeneratedPassword> suggestions, const GeneratedPassword &value);

private:
    PassphraseSuggestionFormCell(std::shared_ptr<QList<GeneratedPassword>> shared,
                                 std::function<void(const GeneratedPassword &)> onChanged,
                                 GeneratedPassword value,
                                 std::optional<CellDecoration> cellDecoration, QWidget *parent);

    std::shared_ptr<QList<GeneratedPassword>> _suggestions;
};
