#pragma once

#include "ffi/api/vcard/Parameters.h"
#include "ffi/api/vcard/TypeParameter.h"

#include <QVariant>
#include <QVariantList>

#include <optional>
#include <vector>

// The small list helpers the contact sections share. A section's working
// list travels through the form as a QVariantList of its entries.

// The parameters with `type` as the first TYPE value: the first one is
// replaced, or `type` is added when there is none; everything else stays.
Parameters setFirstTypeParameter(std::optional<Parameters> parameters, const TypeParameter &type);

// A copy of the list, or a list of the default entry alone when it is empty.
template <typename T> std::vector<T> toListWithDefault(const std::vector<T> &list, T fallback) {
    if (!list.empty())
        return list;
    return {std::move(fallback)};
}

template <typename T> bool isListFieldEmpty(const std::vector<T> &list) {
    return list.empty();
}

// Only a read-only form leaves an empty list out; an editable one always shows it.
template <typename T> bool isListFieldEmptyForRender(const std::vector<T> &list, bool readOnly) {
    return readOnly && isListFieldEmpty(list);
}

template <typename T> QVariantList toVariantList(const std::vector<T> &list) {
    QVariantList items;
    items.reserve(qsizetype(list.size()));
    for (const T &entry : list)
        items.append(QVariant::fromValue(entry));
    return items;
}

// The entries of a form value that is a list; entries of another type are
// skipped, and any other value is an empty list.
template <typename T> std::vector<T> fromVariantList(const QVariant &value) {
    std::vector<T> list;
    if (value.metaType() != QMetaType::fromType<QVariantList>())
        return list;
    const QVariantList items = value.toList();
    for (const QVariant &item : items)
        if (item.metaType() == QMetaType::fromType<T>())
            list.push_back(item.value<T>());
    return list;
}
