#pragma once

#include "net/TransferGuard.h"
#include "sync/SyncError.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tvmcore {

// Runs work that may hang (a server on a stalled network share) on a thread
// of its own and waits for it at most `limit`. On time-out, or when the run
// is dropped unfinished, the caller goes on (with a SyncError on time-out)
// and the work is abandoned: its libcurl requests stop within a second; a
// blocked file system call finishes on its own. The thread touches nothing
// but what the work captured by value.
template <typename T> class BoundedRun {
public:
    BoundedRun(std::function<T()> work) : _state(std::make_shared<State>()) {
        std::thread([state = _state, work = std::move(work)]() mutable {
            std::optional<T> value;
            std::exception_ptr error;
            try {
                const TransferGuard::CallerScope caller(state->abandoned);
                value.emplace(work());
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard lock(state->mutex);
            state->value = std::move(value);
            state->error = error;
            state->done = true;
            state->finished.notify_all();
        }).detach();
    }

    BoundedRun(BoundedRun &&) noexcept = default;
    BoundedRun &operator=(BoundedRun &&) = delete;
    BoundedRun(const BoundedRun &) = delete;
    ~BoundedRun() {
        if (_state)
            _state->abandoned->store(true);
    }

    // Whether the work has finished, waiting at most `within`.
    bool finished(std::chrono::milliseconds within) {
        std::unique_lock lock(_state->mutex);
        return _state->finished.wait_for(lock, within, [&] { return _state->done; });
    }

    // The work's value, its exception rethrown, or a SyncError once
    // `deadline` has passed.
    T wait(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(_state->mutex);
        if (!_state->finished.wait_until(lock, deadline, [&] { return _state->done; })) {
            _state->abandoned->store(true);
            throw SyncError(QStringLiteral(CORELIB_SERVER_TIMED_OUT));
        }
        if (_state->error)
            std::rethrow_exception(_state->error);
        return std::move(*_state->value);
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::optional<T> value;
        std::exception_ptr error;
        TransferGuard::Abandon abandoned = std::make_shared<std::atomic<bool>>(false);
    };
    std::shared_ptr<State> _state;
};

} // namespace tvmcore
