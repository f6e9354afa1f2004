#pragma once

#include "ffi/api/types/SecretType.h"
#include "vault/dialogs/FilterChipGroup.h"

// The type chips of the filter sheet: the nine types of the shortcut menu,
// in its order, whichever of them the person has hidden from the menu;
// reports the whole selection of types after every tap.
// Control keys: "search:filter-type:" + the type's name ("login" ...).
class SearchFiltersType : public FilterChipGroup {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::vector<SecretType>)>;

    SearchFiltersType(std::vector<SecretType> selected, OnChanged onChanged,
                      QWidget *parent = nullptr);

private:
    std::vector<SecretType> _selected;
};
