#pragma once

#include "ffi/api/types/MacroForEach.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <concepts>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <type_traits>

namespace tvm {

// What TVM_ENUM records about an enumeration: its name and its value names
// in index order.
struct EnumInfo {
    std::string_view typeName;
    const std::string_view *names;
    int32_t count;
};

namespace detail {
// A name that is a C++ keyword is declared with a trailing underscore
// (`friend_`); its name and text form drop it.
constexpr std::string_view plainName(std::string_view declared) {
    return declared.ends_with('_') ? declared.substr(0, declared.size() - 1) : declared;
}
} // namespace detail

template <typename E>
concept Enumeration = std::is_enum_v<E> && requires(E e) {
    { tvmEnumInfo(e) } -> std::same_as<EnumInfo>;
};

template <Enumeration E> constexpr int32_t enumCount() {
    return tvmEnumInfo(E{}).count;
}

template <Enumeration E> constexpr int32_t enumIndex(E value) {
    return static_cast<int32_t>(value);
}

// The identifier of the value ("passport").
template <Enumeration E> constexpr std::string_view enumName(E value) {
    return tvmEnumInfo(value).names[enumIndex(value)];
}

// The value at an index, or nothing outside the declared values.
template <Enumeration E> constexpr std::optional<E> enumFromIndex(int64_t index) {
    if (index < 0 || index >= enumCount<E>())
        return std::nullopt;
    return static_cast<E>(index);
}

// Every value in index order.
template <Enumeration E> constexpr std::array<E, enumCount<E>()> enumValues() {
    std::array<E, enumCount<E>()> values{};
    for (int32_t i = 0; i < enumCount<E>(); ++i)
        values[i] = static_cast<E>(i);
    return values;
}

} // namespace tvm

// The text form of an enumeration value: "SecretType.page".
template <tvm::Enumeration E> QString textOf(E value) {
    const tvm::EnumInfo info = tvmEnumInfo(value);
    const std::string_view name = tvm::enumName(value);
    return QString::fromLatin1(info.typeName.data(), qsizetype(info.typeName.size())) +
           QLatin1Char('.') + QString::fromLatin1(name.data(), qsizetype(name.size()));
}

#define TVM_DETAIL_ENUM_NAME(context, value) tvm::detail::plainName(#value),

// Declares `enum class Name : int32_t { values... }` with its name table.
// The index of a value is its position, which is what travels on the wire.
#define TVM_ENUM(Name, ...)                                                                        \
    enum class Name : int32_t { __VA_ARGS__ };                                                     \
    inline constexpr std::string_view tvmEnumNames##Name[] = {                                     \
        TVM_FOR_EACH(TVM_DETAIL_ENUM_NAME, _, __VA_ARGS__)};                                       \
    constexpr tvm::EnumInfo tvmEnumInfo(Name) {                                                    \
        return {#Name, tvmEnumNames##Name, static_cast<int32_t>(std::size(tvmEnumNames##Name))};   \
    }                                                                                              \
    inline size_t qHash(Name value, size_t seed = 0) noexcept {                                    \
        return ::qHash(static_cast<int>(value), seed);                                             \
    }
