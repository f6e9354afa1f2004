#pragma once

#include "model/errors/ExceptionMessage.h"
#include "model/ports/BannerPresenter.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

// Runs a core-library operation for a screen: its result on success; on any
// failure the red error banner with the failure's message and nothing. The
// failure goes no further. `start` is a function that starts the operation
// and answers its task; an operation without a value answers true on success.
template <typename Start>
auto guardFfiCall(Start start, BannerPresenter &banner) -> QCoro::Task<std::optional<
    std::conditional_t<std::is_void_v<typename std::invoke_result_t<Start>::value_type>, bool,
                       typename std::invoke_result_t<Start>::value_type>>> {
    using Value = typename std::invoke_result_t<Start>::value_type;
    using Answer = std::conditional_t<std::is_void_v<Value>, bool, Value>;
    std::exception_ptr failure;
    std::optional<Answer> answer;
    try {
        if constexpr (std::is_void_v<Value>) {
            co_await start();
            answer = true;
        } else {
            Value value = co_await start();
            answer = std::move(value);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        banner.showErrorMessage(getExceptionMessage(failure));
    co_return answer;
}
