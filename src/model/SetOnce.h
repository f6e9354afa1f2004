#pragma once

#include "model/SetOnceError.h"

#include <optional>
#include <utility>

// A field filled once during start-up; reading it earlier or filling it again
// is a programming error that must not pass unnoticed.
template <typename T> class SetOnce {
public:
    explicit SetOnce(const char *name) : _name(name) {}

    bool isSet() const { return _value.has_value(); }

    const T &get() const {
        if (!_value)
            throw SetOnceError::notSet(_name);
        return *_value;
    }

    void set(T value) {
        if (_value)
            throw SetOnceError::alreadySet(_name);
        _value = std::move(value);
    }

private:
    const char *_name;
    std::optional<T> _value;
};
