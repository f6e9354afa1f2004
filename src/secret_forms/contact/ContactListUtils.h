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

// One vCard value as a form value. The card's unions have no ordering,
// which a QVariant of them would ask for; this holder has none to ask.
template <typename T> struct ContactEntry {
    T value;
    bool operator==(const ContactEntry &) const = default;
};

template <typename T> QVariant entryVariant(T value) {
    return QVariant::fromValue(ContactEntry<T>{std::move(value)});
}

// The value a form value holds; none when it holds something else.
template <typename T> std::optional<T> entryOf(const QVariant &value) {
    if (value.metaType() != QMetaType::fromType<ContactEntry<T>>())
        return std::nullopt;
    return value.value<ContactEntry<T>>().value;
}

template <typename T> QVariantList toVariantList(const std::vector<T> &list) {
    QVariantList items;
    items.reserve(qsizetype(list.size()));
    for (const T &entry : list)
        items.append(entryVariant(entry));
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
        if (std::optional<T> entry = entryOf<T>(item))
            list.push_back(std::move(*entry));
    return list;
}
