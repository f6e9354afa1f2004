#pragma once

// A future as a coroutine task, so that a test can hand it to code that
// awaits tasks.

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>

#include <type_traits>

namespace tvmtest {

template <typename T> QCoro::Task<T> awaited(QFuture<T> future) {
    if constexpr (std::is_void_v<T>) {
        co_await future;
    } else {
        T value = co_await future;
        co_return value;
    }
}

} // namespace tvmtest
