#pragma once

#include <memory>
#include <utility>

namespace tvm {

// Holds a value on the heap with value semantics: copies share the one
// immutable value, so a Box is cheap to copy and a change is a new value
// (`box = changedCopy`). It lets a record hold a type that is only declared
// where the record is (recursive secrets, the contact card), because copying,
// moving and destroying a Box never need the full type. A default Box
// holds the default value of T.
template <typename T> class Box {
public:
    Box() = default;
    Box(const T &value) : _value(std::make_shared<const T>(value)) {}
    Box(T &&value) : _value(std::make_shared<const T>(std::move(value))) {}

    const T &get() const { return _value ? *_value : defaultValue(); }
    const T &operator*() const { return get(); }
    const T *operator->() const { return &get(); }

    friend bool operator==(const Box &a, const Box &b) {
        return a._value == b._value || a.get() == b.get();
    }

private:
    static const T &defaultValue() {
        static const T value{};
        return value;
    }

    std::shared_ptr<const T> _value;
};

} // namespace tvm
