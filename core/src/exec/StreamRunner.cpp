/*
 * Gives each stream its own thread and an entry in `_workers`, guarded by `_mutex`. A thread marks
 * its entry finished as its last act; the next start reaps such entries, and stop cancels the
 * sinks and joins what is left. Once `_stopping` is set no new stream gets in, so the joining
 * comes to an end.
 */
#include "exec/StreamRunner.h"

#include "dispatch/StreamSink.h"
#include "exec/TaskGuard.h"

namespace tvmcore {

StreamRunner::~StreamRunner() {
    stop();
}

bool StreamRunner::start(std::shared_ptr<StreamSink> sink, std::function<void()> body) {
    std::list<std::thread> finished;
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            return false;
        reapLocked(finished);
        _workers.emplace_back();
        // A std::list never moves its entries, so the thread can keep this reference while others
        // are added or erased.
        Worker &worker = _workers.back();
        worker.sink = std::move(sink);
        // The lock is still held here, so a body that ends at once cannot mark its entry before
        // the thread is stored in it.
        worker.thread = std::thread([this, &worker, body = std::move(body)] {
            TaskGuard::run(_log, "stream", body);
            std::lock_guard lock(_mutex);
            worker.finished = true;
        });
    }
    for (auto &thread : finished)
        thread.join();
    return true;
}

void StreamRunner::reapLocked(std::list<std::thread> &joinable) {
    for (auto it = _workers.begin(); it != _workers.end();) {
        if (it->finished) {
            joinable.push_back(std::move(it->thread));
            it = _workers.erase(it);
        } else {
            ++it;
        }
    }
}

void StreamRunner::stop() {
    std::list<Worker> workers;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        for (auto &worker : _workers)
            worker.sink->cancel();
    }
    // Threads touch their own list entry when they finish, so the list is
    // only taken apart after every thread has been joined.
    for (;;) {
        std::thread thread;
        {
            std::lock_guard lock(_mutex);
            for (auto &worker : _workers)
                if (worker.thread.joinable()) {
                    thread = std::move(worker.thread);
                    break;
                }
        }
        if (!thread.joinable())
            break;
        // Joined without the lock, which the ending thread needs to mark its entry.
        thread.join();
    }
    std::lock_guard lock(_mutex);
    _workers.clear();
}

size_t StreamRunner::running() const {
    std::lock_guard lock(_mutex);
    size_t count = 0;
    for (const auto &worker : _workers)
        count += worker.finished ? 0 : 1;
    return count;
}

} // namespace tvmcore
