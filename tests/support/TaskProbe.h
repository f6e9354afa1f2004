#pragma once

// Runs a coroutine task from a test and records how it ended, so that the
// test can wait for it with QTRY_* while the event loop runs.

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace tvmtest {

template <typename T> struct TaskProbe {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    bool done = false;
    std::optional<Value> value; // set when the task completed
    QString error;              // the failure's what(), when it failed

    bool failed() const { return done && !value; }
};

template <typename T> std::shared_ptr<TaskProbe<T>> probe(QCoro::Task<T> task) {
    auto state = std::make_shared<TaskProbe<T>>();
    [](QCoro::Task<T> running, std::shared_ptr<TaskProbe<T>> probe) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await running;
                probe->value.emplace();
            } else {
                T result = co_await running;
                probe->value.emplace(std::move(result));
            }
        } catch (const std::exception &e) {
            probe->error = QString::fromUtf8(e.what());
        } catch (...) {
            probe->error = QStringLiteral("non-standard exception");
        }
        probe->done = true;
    }(std::move(task), state);
    return state;
}

} // namespace tvmtest
