/*
 * Sends a stream's events and its one last message to a port, with a mutex held across each post
 * so that their order is fixed. Two flags steer it: _cancelled stops events, _ended stops
 * everything. The closing methods all pass through finish().
 */
#include "dispatch/StreamSink.h"

#include "crypto/WipedBytes.h"
#include "runtime/HostLink.h"
#include "runtime/ReplyFrame.h"

namespace tvmcore {

StreamSink::StreamSink(const HostLink &host, int64_t port, int32_t callId)
    : _host(host), _port(port), _callId(callId) {}

bool StreamSink::event(const QByteArray &payload) {
    std::unique_lock lock(_mutex);
    if (_ended || _cancelled)
        return false;
    QByteArray frame = ReplyFrame::success(payload);
    const bool posted = _host.post(_port, frame);
    WipedBytes::wipe(frame); // the host has its copy
    if (posted)
        return true;
    // A refused post sets both flags: the producer sees a cancellation, and a later finish() posts
    // nothing.
    _cancelled = true;
    _ended = true;
    lock.unlock();
    _changed.notify_all();
    return false;
}

void StreamSink::fail(const QString &message) {
    finish(ReplyFrame::error(message));
}

void StreamSink::panic(const QString &message) {
    finish(ReplyFrame::panic(message));
}

void StreamSink::end() {
    finish(ReplyFrame::streamEnd());
}

void StreamSink::finish(const QByteArray &message) {
    {
        std::lock_guard lock(_mutex);
        // Only _ended is checked, so a cancelled stream still gets its last message.
        if (_ended)
            return;
        _ended = true;
        _host.post(_port, message);
    }
    _changed.notify_all();
}

void StreamSink::cancel() {
    {
        std::lock_guard lock(_mutex);
        _cancelled = true;
    }
    _changed.notify_all();
}

bool StreamSink::cancelled() const {
    std::lock_guard lock(_mutex);
    return _cancelled;
}

bool StreamSink::ended() const {
    std::lock_guard lock(_mutex);
    return _ended;
}

bool StreamSink::waitCancelled(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_mutex);
    // The predicate looks at _cancelled alone: the wake-up from an ordinary finish() does not end
    // the wait, and a timeout returns the flag as it then stands.
    return _changed.wait_for(lock, timeout, [this] { return _cancelled; });
}

} // namespace tvmcore
