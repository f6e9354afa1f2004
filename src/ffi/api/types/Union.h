#pragma once

#include <cstdint>
#include <variant>

namespace tvm {

// The base of a sealed union: a std::variant whose alternatives are the
// variant structs in tag order, so a value's tag is its index().
// std::visit, std::get_if and std::holds_alternative work on it directly.
template <typename... Variants> class Union : public std::variant<Variants...> {
public:
    using std::variant<Variants...>::variant;

    int32_t tag() const { return static_cast<int32_t>(this->index()); }
    template <typename V> bool is() const { return std::holds_alternative<V>(*this); }
    // The variant, or null when the value is another one.
    template <typename V> const V *as() const { return std::get_if<V>(this); }
};

// Handlers for std::visit, one per variant (every variant is then required)
// or a few plus a generic fallback `[](const auto &) { ... }`.
template <typename... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
template <typename... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace tvm
