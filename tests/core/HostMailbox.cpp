/*
 * Sorts what the library posts into one queue per port and lets tests wait on a port. next() takes
 * the oldest message out and splits its first byte off as the action, while staysQuiet() only
 * looks and leaves the queue as it is. One mutex guards the queues, the closed ports and the port
 * counter.
 */
#include "HostMailbox.h"

#include "ffi/codec/WireReader.h"

QString HostMailbox::Message::text() const {
    WireReader reader(payload);
    return reader.readText();
}

HostMailbox &HostMailbox::instance() {
    static HostMailbox mailbox;
    return mailbox;
}

bool HostMailbox::post(int64_t port, const CoreLibMessage *message) {
    HostMailbox &box = instance();
    {
        std::lock_guard lock(box._mutex);
        if (box._closed.contains(port))
            return false;
        // Copies the bytes, so the message need not outlive this call.
        box._messages[port].emplace_back(reinterpret_cast<const char *>(message->data),
                                         message->len);
    }
    // Wakes all waiters, because one condition variable serves all ports.
    box._arrived.notify_all();
    return true;
}

int64_t HostMailbox::openPort() {
    std::lock_guard lock(_mutex);
    return _nextPort++;
}

void HostMailbox::closePort(int64_t port) {
    std::lock_guard lock(_mutex);
    _closed.insert(port);
}

std::optional<HostMailbox::Message> HostMailbox::next(int64_t port,
                                                      std::chrono::milliseconds timeout) {
    std::unique_lock lock(_mutex);
    if (!_arrived.wait_for(lock, timeout, [&] { return !_messages[port].empty(); }))
        return std::nullopt;
    const QByteArray bytes = _messages[port].front();
    _messages[port].pop_front();
    Message message;
    if (!bytes.isEmpty()) {
        message.action = uint8_t(bytes[0]);
        message.payload = bytes.mid(1);
    }
    return message;
}

bool HostMailbox::staysQuiet(int64_t port, std::chrono::milliseconds within) {
    std::unique_lock lock(_mutex);
    return !_arrived.wait_for(lock, within, [&] { return !_messages[port].empty(); });
}
