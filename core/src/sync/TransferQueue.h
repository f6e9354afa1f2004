#pragma once

#include "ffi/api/types/InflightNotification.h"

#include <QString>
#include <QUuid>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace tvmcore {

class StreamSink;

// The stored files moving between one signed-in account and its servers,
// one at a time on a thread of its own, each announced and followed on the
// transfer streams. Files go up and come down exactly as the account keeps
// them (already encrypted); a file coming down must hash to its name. A run
// can be cancelled while it waits or while it moves.
class TransferQueue {
public:
    struct Job {
        bool upload = true;
        QString url;        // the server, with its login where it needs one
        QString remotePath; // under the server's root
        QString localPath;  // in the account's file store
        QString name;       // the stored file's name
    };

    TransferQueue();
    ~TransferQueue();
    TransferQueue(const TransferQueue &) = delete;
    TransferQueue &operator=(const TransferQueue &) = delete;

    // Queues the job unless the same one is already waiting or running.
    void enqueue(Job job);
    // False when no waiting or running run has that id.
    bool cancel(uint64_t requestId);
    // Ends the thread; waiting runs are dropped.
    void stop();

    // The remote paths of the waiting and running jobs of a server.
    std::set<QString> pending(const QString &url, bool upload) const;
    // Waits until nothing waits or runs; for tests.
    bool waitIdle(std::chrono::milliseconds limit) const;

    void addSink(StreamSink *sink);
    void removeSink(StreamSink *sink);

private:
    struct Run {
        Job job;
        uint64_t transferId = 0;
        uint64_t requestId = 0;
    };
    void loop();
    void perform(const Run &run);
    void send(const InflightNotification &event);
    bool isCancelled(uint64_t requestId) const;

    // Taken before _sinksMutex when both are held, never after it.
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    std::deque<Run> _waiting;
    std::optional<Run> _running;
    std::set<uint64_t> _cancelled;
    bool _stopping = false;
    uint64_t _nextRequest = 1;
    std::mutex _sinksMutex;
    std::vector<StreamSink *> _sinks;
    std::thread _thread;
};

} // namespace tvmcore
