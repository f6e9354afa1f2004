#pragma once

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace tvmcore {

class AppLog;
class StreamSink;

// Long-running streams, each on a thread of its own so that a stream that
// lasts a whole session never holds a pool worker. Finished threads are
// joined as new streams start, and all of them when the runner stops.
class StreamRunner {
public:
    // A body that throws is logged to `log` (when given); its thread still
    // finishes in order.
    explicit StreamRunner(AppLog *log = nullptr) : _log(log) {}
    ~StreamRunner();

    // False once the runner has stopped; the body is not run then.
    bool start(std::shared_ptr<StreamSink> sink, std::function<void()> body);

    // Cancels every running stream and waits for their threads. Idempotent.
    void stop();

    size_t running() const;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<StreamSink> sink;
        bool finished = false;
    };
    void reapLocked(std::list<std::thread> &joinable);

    AppLog *const _log;
    mutable std::mutex _mutex;
    std::list<Worker> _workers;
    bool _stopping = false;
};

} // namespace tvmcore
