#pragma once

#include "model/Result.h"
#include "model/errors/ExceptionMessage.h"
#include "model/ports/BannerPresenter.h"

#include <optional>
#include <type_traits>

// The one way a dialog's result becomes a value or an error banner: nothing
// for a dismissed dialog, the handler's answer for a value, the banner with
// the failure's message for an error.
template <typename T, typename Handler>
auto handleDialogResult(const std::optional<Result<T>> &result, BannerPresenter &banner,
                        Handler &&onValue) {
    using Answer = std::invoke_result_t<Handler, const T &>;
    if constexpr (std::is_void_v<Answer>) {
        if (!result)
            return;
        if (result->hasError()) {
            banner.showErrorMessage(getExceptionMessage(result->error()));
            return;
        }
        onValue(result->value());
    } else {
        if (!result)
            return std::optional<Answer>();
        if (result->hasError()) {
            banner.showErrorMessage(getExceptionMessage(result->error()));
            return std::optional<Answer>();
        }
        return std::optional<Answer>(onValue(result->value()));
    }
}
