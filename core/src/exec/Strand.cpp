/*
 * Keeps at most one runOne of a strand in the pool: post queues the task and hands runOne over
 * only when `_scheduled` was false, and runOne runs the front task and posts itself again while
 * tasks remain.
 */
#include "exec/Strand.h"

#include "exec/TaskGuard.h"
#include "exec/WorkerPool.h"

namespace tvmcore {

std::shared_ptr<Strand> Strand::create(WorkerPool &pool) {
    return std::shared_ptr<Strand>(new Strand(pool));
}

bool Strand::post(std::function<void()> task) {
    bool schedule = false;
    {
        std::lock_guard lock(_mutex);
        _tasks.push_back(std::move(task));
        if (!_scheduled)
            schedule = _scheduled = true;
    }
    // The captured self keeps the strand alive until its turn has run or been dropped.
    if (schedule && !_pool.post([self = shared_from_this()] { self->runOne(); })) {
        // Declared before the lock, so the dropped tasks are destroyed after it is released.
        std::deque<std::function<void()>> dropped;
        std::lock_guard lock(_mutex);
        dropped.swap(_tasks);
        _scheduled = false;
        return false;
    }
    return true;
}

void Strand::runOne() {
    std::function<void()> task;
    {
        std::lock_guard lock(_mutex);
        task = std::move(_tasks.front());
        _tasks.pop_front();
    }
    // Guarded here, not only by the pool, so the strand always moves on to
    // its next task.
    TaskGuard::run(_pool.log(), "strand", task);
    // Destroys the task's captures before the next turn can start.
    task = nullptr;

    bool more = false;
    {
        std::lock_guard lock(_mutex);
        more = !_tasks.empty();
        _scheduled = more;
    }
    if (more && !_pool.post([self = shared_from_this()] { self->runOne(); })) {
        std::deque<std::function<void()>> dropped;
        std::lock_guard lock(_mutex);
        dropped.swap(_tasks);
        _scheduled = false;
    }
}

} // namespace tvmcore
