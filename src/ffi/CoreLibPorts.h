#pragma once

#include "corelib_abi.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;

// The reply ports of the core library. A port is a positive 64-bit number
// from a counter and is never reused. The core library posts to a port from
// any of its threads; the message is copied and queued to one dispatcher
// object on the GUI thread, so handlers always run on the event loop and the
// messages of one port arrive in the order they were posted.
//
// A reading port takes one reply and reads it on the thread that posts it,
// in place, into a step that is then queued to the event loop like any
// message: a long answer is neither copied nor decoded on the event loop,
// and its step still comes after everything posted before it.
class CoreLibPorts {
public:
    using Handler = std::function<void(const QByteArray &message)>;
    // Reads a message that lives only during the call; answers what then
    // runs on the event loop.
    using Reader = std::function<std::function<void()>(const QByteArray &message)>;

    static CoreLibPorts &instance();

    // Creates the dispatcher on the GUI thread and stops accepting messages
    // once the application is about to quit. Needs a QCoreApplication.
    void attach();

    // Opens a port. A single-reply port closes itself on its first message.
    int64_t open(Handler handler, bool singleReply);
    // Opens a reading port; it closes itself on its first message.
    int64_t openReading(Reader reader);
    void close(int64_t port);
    bool isOpen(int64_t port) const;

    // Queues a copy of the message for the port; false when the port is not
    // open, nothing is attached, or the application is quitting. Any thread.
    bool post(int64_t port, const uint8_t *data, qsizetype size);

    // The host's post-message function handed to the core library.
    static bool postMessage(int64_t port, const CoreLibMessage *message) noexcept;

private:
    struct Entry {
        std::shared_ptr<const Handler> handler;
        bool singleReply = false;
        // A reading port: its reader until the message comes, then the step
        // read from it until the event loop runs it.
        bool reading = false;
        std::shared_ptr<const Reader> reader{};
        std::shared_ptr<const std::function<void()>> step{};
    };

    CoreLibPorts() = default;
    void deliver(int64_t port, const QByteArray &message);

    mutable QMutex _mutex;
    QHash<int64_t, Entry> _ports;
    QObject *_dispatcher = nullptr;
    std::atomic<int64_t> _lastPort{0};
    std::atomic<bool> _quitting{false};
};
