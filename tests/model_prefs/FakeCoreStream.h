#pragma once

// Feeds typed events into a CoreStream without a core library, through the
// same buffer and delivery as a real stream.

#include "ffi/CoreStream.h"
#include "ffi/codec/WireWriter.h"

#include <QByteArray>

#include <deque>
#include <memory>

template <typename E> class FakeCoreStream {
public:
    // A new stream; events pushed before it is listened to are buffered.
    CoreStream<E> stream() {
        auto queue = _queue;
        auto state = std::make_shared<CoreStreamState<E>>([queue](WireReader &) {
            E event = queue->front();
            queue->pop_front();
            return event;
        });
        _state = state;
        return CoreStream<E>(state);
    }

    // Delivered at once to a listener, or buffered until one listens.
    void push(const E &event) {
        if (const auto state = _state.lock()) {
            _queue->push_back(event);
            state->receive(QByteArray(1, '\0')); // a success reply; the payload is ours
        }
    }

    // Ends the stream with the core library's error text.
    void fail(const QString &message) {
        if (const auto state = _state.lock()) {
            WireWriter writer;
            writer.writeU8(1); // an error reply
            writer.writeText(message);
            state->receive(writer.bytes());
        }
    }

    bool started() const { return !_state.expired(); }
    // Listened to and neither cancelled nor ended.
    bool active() const {
        const auto state = _state.lock();
        return state && state->isActive();
    }

private:
    std::shared_ptr<std::deque<E>> _queue = std::make_shared<std::deque<E>>();
    std::weak_ptr<CoreStreamState<E>> _state;
};
