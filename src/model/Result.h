#pragma once

#include <exception>
#include <utility>
#include <variant>

// A value or the failure that took its place. Failures stay exceptions
// (std::exception_ptr) so that getExceptionMessage reads every kind the same way.
template <typename T> class Result {
public:
    static Result ofValue(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result ofError(std::exception_ptr error) {
        return Result(std::in_place_index<1>, std::move(error));
    }

    // Runs the function and keeps what it returns or throws.
    template <typename F> static Result capture(F &&function) {
        try {
            return ofValue(std::forward<F>(function)());
        } catch (...) {
            return ofError(std::current_exception());
        }
    }

    bool hasValue() const { return _state.index() == 0; }
    bool hasError() const { return _state.index() == 1; }

    // The value; rethrows the failure when there is no value.
    const T &value() const {
        if (hasError())
            std::rethrow_exception(std::get<1>(_state));
        return std::get<0>(_state);
    }

    // The failure, or a null pointer for a value.
    std::exception_ptr error() const { return hasError() ? std::get<1>(_state) : nullptr; }

private:
    template <std::size_t I, typename V>
    Result(std::in_place_index_t<I> index, V &&v) : _state(index, std::forward<V>(v)) {}

    std::variant<T, std::exception_ptr> _state;
};
