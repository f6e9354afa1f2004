#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace tvmcore {

class WorkerPool;

// Runs its tasks one at a time, in the order posted, on the threads of a
// pool: the serial executor of one account. Between two tasks it yields its
// thread so that one busy account cannot hold a worker for good.
class Strand : public std::enable_shared_from_this<Strand> {
public:
    static std::shared_ptr<Strand> create(WorkerPool &pool);

    // False when the pool has stopped; the task is dropped then.
    bool post(std::function<void()> task);

private:
    explicit Strand(WorkerPool &pool) : _pool(pool) {}
    void runOne();

    WorkerPool &_pool;
    std::mutex _mutex;
    std::deque<std::function<void()>> _tasks;
    bool _scheduled = false;
};

} // namespace tvmcore
