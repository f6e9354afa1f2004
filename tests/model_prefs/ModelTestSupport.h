#pragma once

// Runs a model task to its end from a test, letting the event loop turn.

#include "TaskProbe.h"

#include <QTest>

#include <stdexcept>

namespace tvmtest {

// The task's value once it has finished; its failure is rethrown as
// std::runtime_error with the same text, so QVERIFY_THROWS_EXCEPTION and
// plain checks both work. The wait only ends a task that never finishes;
// a busy machine under the sanitizers is many times slower than a quiet one.
template <typename T> T finish(QCoro::Task<T> task, int timeoutMs = 120000) {
    const auto state = probe(std::move(task));
    if (!QTest::qWaitFor([&] { return state->done; }, timeoutMs))
        throw std::runtime_error("the task did not finish");
    if (state->failed())
        throw std::runtime_error(state->error.toStdString());
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

// The failure's text, or an empty text when the task succeeded.
template <typename T> QString failureOf(QCoro::Task<T> task) {
    try {
        finish(std::move(task));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace tvmtest
