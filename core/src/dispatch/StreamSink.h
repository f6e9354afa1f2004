#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tvmcore {

class HostLink;

// The application's end of one stream. Posts are serialised, so a sink's
// events leave from one thread at a time whoever sends them, and nothing is
// posted after the stream's last message (its end, or its error).
class StreamSink {
public:
    StreamSink(const HostLink &host, int64_t port, int32_t callId);

    int32_t callId() const { return _callId; }
    int64_t port() const { return _port; }

    // Delivers one event; false once the stream is over or cancelled. A
    // refused post means the application stopped listening: that cancels.
    bool event(const QByteArray &payload);
    // Each of these is the stream's last message.
    void fail(const QString &message);
    void panic(const QString &message);
    void end();
    // Posts an already framed last message (end, error or panic).
    void finish(const QByteArray &message);

    // Asks the producer to stop; it ends the stream when it notices.
    void cancel();
    bool cancelled() const;
    bool ended() const;
    // Waits up to `timeout` for a cancellation; true when cancelled. Lets a
    // producer pause between polls without spinning.
    bool waitCancelled(std::chrono::milliseconds timeout);

private:
    const HostLink &_host;
    const int64_t _port;
    const int32_t _callId;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    bool _ended = false;
    bool _cancelled = false;
};

} // namespace tvmcore
