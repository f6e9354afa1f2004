#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tvmcore {

class AppLog;

// A fixed set of worker threads over one queue, for calls that need no
// ordering among themselves. Threads start with the first task. A task that
// throws is logged to `log` (when given) and the thread goes on.
class WorkerPool {
public:
    explicit WorkerPool(unsigned threadCount, AppLog *log = nullptr);
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // False once the pool has stopped; the task is dropped then.
    bool post(std::function<void()> task);

    // Drops the tasks still queued and joins the threads. Idempotent.
    void stop();

    AppLog *log() const { return _log; }

private:
    void run();

    const unsigned _threadCount;
    AppLog *const _log;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _tasks;
    std::vector<std::thread> _threads;
    bool _stopping = false;
};

} // namespace tvmcore
