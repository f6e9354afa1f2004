#include "ffi/CoreLibPorts.h"

#include "ffi/CoreLibStateError.h"
#include "ffi/CoreLibUncaught.h"
#include "ffi/SecureWipe.h"

#include <QCoreApplication>
#include <QObject>

CoreLibPorts &CoreLibPorts::instance() {
    static CoreLibPorts ports;
    return ports;
}

void CoreLibPorts::attach() {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        throw CoreLibStateError("The core library bridge needs a running application object.");
    const QMutexLocker lock(&_mutex);
    if (_dispatcher)
        return;
    // Lives as long as the process: the core library may still post while
    // everything else is being torn down, and then it is told false.
    _dispatcher = new QObject;
    _dispatcher->moveToThread(app->thread());
    QObject::connect(app, &QCoreApplication::aboutToQuit, _dispatcher,
                     [this] { _quitting.store(true); });
    QObject::connect(app, &QObject::destroyed, _dispatcher, [this] { _quitting.store(true); });
}

int64_t CoreLibPorts::open(Handler handler, bool singleReply) {
    const int64_t port = _lastPort.fetch_add(1) + 1;
    const QMutexLocker lock(&_mutex);
    _ports.insert(port, Entry{std::make_shared<const Handler>(std::move(handler)), singleReply});
    return port;
}

int64_t CoreLibPorts::openReading(Reader reader) {
    const int64_t port = _lastPort.fetch_add(1) + 1;
    const QMutexLocker lock(&_mutex);
    Entry entry;
    entry.singleReply = true;
    entry.reading = true;
    entry.reader = std::make_shared<const Reader>(std::move(reader));
    _ports.insert(port, std::move(entry));
    return port;
}

void CoreLibPorts::close(int64_t port) {
    Entry removed;
    {
        const QMutexLocker lock(&_mutex);
        removed = _ports.take(port);
    }
    // The handler (and whatever it holds) is destroyed outside the lock.
}

bool CoreLibPorts::isOpen(int64_t port) const {
    const QMutexLocker lock(&_mutex);
    return _ports.contains(port);
}

bool CoreLibPorts::post(int64_t port, const uint8_t *data, qsizetype size) {
    if (_quitting.load() || size < 0 || (size > 0 && !data))
        return false;
    QObject *dispatcher = nullptr;
    std::shared_ptr<const Reader> reader;
    {
        const QMutexLocker lock(&_mutex);
        const auto it = _ports.find(port);
        if (it == _ports.end())
            return false;
        dispatcher = _dispatcher;
        if (it->reading) {
            // One message only: the port is read already, or being read.
            if (!dispatcher || !it->reader)
                return false;
            reader = std::move(it->reader);
        }
    }
    if (!dispatcher)
        return false;
    if (reader) {
        // Read in place: the reader copies out what it keeps, and the core
        // library wipes its own bytes once this returns.
        std::function<void()> step;
        try {
            step = (*reader)(
                QByteArray::fromRawData(reinterpret_cast<const char *>(data), size));
        } catch (...) {
            step = [failure = std::current_exception()] { CoreLibUncaught::report(failure); };
        }
        {
            // The step waits in the port, not in the queued event: an event
            // that is never delivered is destroyed under the event queue's
            // lock, where ending a promise must not happen.
            const QMutexLocker lock(&_mutex);
            const auto it = _ports.find(port);
            if (it == _ports.end())
                return true; // closed meanwhile; the step goes with this scope
            it->step = std::make_shared<const std::function<void()>>(std::move(step));
        }
        QMetaObject::invokeMethod(
            dispatcher, [this, port] { deliver(port, QByteArray()); }, Qt::QueuedConnection);
        return true;
    }
    QByteArray copy(reinterpret_cast<const char *>(data), size);
    // Queued, never blocking: the caller may be any thread of the core library.
    QMetaObject::invokeMethod(
        dispatcher,
        [this, port, copy = std::move(copy)]() mutable {
            deliver(port, copy);
            // Decoded by now; a handler that kept the message shares it and
            // the last holder's wipe is the one that counts.
            SecureWipe::array(copy);
        },
        Qt::QueuedConnection);
    return true;
}

bool CoreLibPorts::postMessage(int64_t port, const CoreLibMessage *message) noexcept {
    // Called from the core library's threads through a C pointer: nothing
    // may unwind into it. A message that cannot be queued is refused.
    try {
        if (!message)
            return false;
        return instance().post(port, message->data, message->len);
    } catch (...) {
        return false;
    }
}

void CoreLibPorts::deliver(int64_t port, const QByteArray &message) {
    std::shared_ptr<const Handler> handler;
    std::shared_ptr<const std::function<void()>> step;
    {
        const QMutexLocker lock(&_mutex);
        const auto it = _ports.find(port);
        if (it == _ports.end())
            return; // closed after the message was posted
        if (it->reading) {
            step = std::move(it->step);
            _ports.erase(it);
        } else if (it->singleReply) {
            handler = std::move(it->handler);
            _ports.erase(it);
        } else {
            handler = it->handler;
        }
    }
    // Handlers of the bridge catch their own failures; this is the last guard
    // so that nothing escapes into the event loop.
    try {
        if (step) {
            if (*step)
                (*step)();
            return;
        }
        (*handler)(message);
    } catch (...) {
        CoreLibUncaught::report(std::current_exception());
    }
}
