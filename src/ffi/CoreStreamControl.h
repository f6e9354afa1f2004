#pragma once

#include <cstdint>
#include <exception>
#include <memory>

// The type-independent part of an event stream from the core library: its
// reply port, whether someone listens, pause and cancellation. Lives on the
// GUI thread. CoreStream<E> adds the buffer of typed events.
class CoreStreamControl : public std::enable_shared_from_this<CoreStreamControl> {
public:
    virtual ~CoreStreamControl();

    // Delivers nothing more and closes the port.
    void cancel();
    void pause();
    void resume();
    // Listened to, not cancelled, and not yet ended.
    bool isActive() const { return _listened && !_cancelled && !_finished; }
    int64_t port() const { return _port; }
    void setPort(int64_t port) { _port = port; }

protected:
    void closePort();
    // Runs drain() from the event loop soon, never from inside the caller.
    void scheduleDrain();
    virtual void drain() = 0;
    // Forgets buffered events and drops the listener's callbacks.
    virtual void clear() = 0;
    static void reportUncaught(std::exception_ptr error);

    bool _listened = false;
    bool _paused = false;
    bool _cancelled = false;
    bool _ended = false;    // the last message (end or error) has arrived
    bool _finished = false; // the end has been delivered to the listener
    bool _draining = false;

private:
    int64_t _port = 0;
};
