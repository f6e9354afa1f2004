#pragma once

#include "ffi/api/types/Summary.h"
#include "vault/dialogs/FilterChipGroup.h"

#include <QUuid>

// The folder chips of the filter sheet, one per folder given, in that
// order; reports the whole selection of folder ids after every tap.
// Control keys: "search:filter-folder:" + the folder's name.
class SearchFiltersFolder : public FilterChipGroup {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::vector<QUuid>)>;

    SearchFiltersFolder(const QList<Summary> &folders, std::vector<QUuid> selected,
                        OnChanged onChanged, QWidget *parent = nullptr);

private:
    std::vector<QUuid> _selected;
};
