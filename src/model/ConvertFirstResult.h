#pragma once

#include "model/Result.h"
#include "model/ports/ProgressTask.h"

#include <any>
#include <stdexcept>

// The first task's result of a progress-overlay run, as a result of its own:
// the run's failure, the task's own error result (a std::exception_ptr in
// its std::any), or the first result taken as a T.
template <typename T> Result<T> convertFirstResult(const ProgressRun &run) {
    if (run.hasError())
        return Result<T>::ofError(run.error());
    return Result<T>::capture([&run]() -> T {
        const std::vector<std::any> &results = run.value();
        if (results.empty())
            throw std::logic_error("the progress overlay ran no task");
        if (const auto *error = std::any_cast<std::exception_ptr>(&results.front());
            error && *error)
            std::rethrow_exception(*error);
        return std::any_cast<T>(results.front());
    });
}
