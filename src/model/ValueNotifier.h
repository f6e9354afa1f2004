#pragma once

#include "model/Notifier.h"

#include <utility>

// A notifier around one value; setting an equal value does not notify.
template <typename T> class ValueNotifier : public Notifier {
public:
    explicit ValueNotifier(T value = T{}, QObject *parent = nullptr)
        : Notifier(parent), _value(std::move(value)) {}

    const T &value() const { return _value; }

    void setValue(T value) {
        if (_value == value)
            return;
        _value = std::move(value);
        notifyListeners();
    }

private:
    T _value;
};
