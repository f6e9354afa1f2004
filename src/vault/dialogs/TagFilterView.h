#pragma once

#include "vault/dialogs/FilterChipGroup.h"

#include <QStringList>

// The tag chips of the filter sheet, one per tag of the account in its
// order; reports the whole selection of tags after every tap.
// Control keys: "search:filter-tag:" + tag.
class TagFilterView : public FilterChipGroup {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::vector<QString>)>;

    TagFilterView(const QStringList &tagNames, OnChanged onChanged, std::vector<QString> selected,
                  QWidget *parent = nullptr);

private:
    std::vector<QString> _selected;
};
