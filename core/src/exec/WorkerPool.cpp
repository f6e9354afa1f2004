/*
 * Workers sleep on `_wake` and take tasks from the front of `_tasks`; post adds at the back and
 * creates the threads on its first call. Stopping wins over queued work: stop empties the queue,
 * and a worker that wakes to `_stopping` returns without taking a task.
 */
#include "exec/WorkerPool.h"

#include "exec/TaskGuard.h"

#include <algorithm>

namespace tvmcore {

WorkerPool::WorkerPool(unsigned threadCount, AppLog *log)
    : _threadCount(std::max(1u, threadCount)), _log(log) {}

WorkerPool::~WorkerPool() {
    stop();
}

bool WorkerPool::post(std::function<void()> task) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            return false;
        if (_threads.empty())
            for (unsigned i = 0; i < _threadCount; ++i)
                _threads.emplace_back([this] { run(); });
        _tasks.push_back(std::move(task));
    }
    _wake.notify_one();
    return true;
}

void WorkerPool::stop() {
    std::deque<std::function<void()>> dropped;
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        dropped.swap(_tasks);
        threads.swap(_threads);
    }
    // The joins below run without the lock, which each worker needs to wake and see `_stopping`.
    _wake.notify_all();
    for (auto &thread : threads)
        if (thread.joinable())
            thread.join();
    // Dropped tasks are destroyed here, outside the lock: their captures may
    // answer their calls on the way out.
}

void WorkerPool::run() {
    for (;;) {
        // Lives for one round, so a task's captures are gone before the thread waits again.
        std::function<void()> task;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_tasks.empty(); });
            if (_stopping)
                return;
            task = std::move(_tasks.front());
            _tasks.pop_front();
        }
        TaskGuard::run(_log, "worker", task);
    }
}

} // namespace tvmcore
