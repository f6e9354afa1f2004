#pragma once

// A CoreStream fed by a test instead of the core library: typed events, an
// error with the core library's message, and the end, delivered exactly as
// the bridge delivers them (buffered until listened to, nothing after a
// cancellation or the end).

#include "ffi/CoreStream.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <memory>
#include <utility>

template <typename E> class FakeCoreStream {
public:
    FakeCoreStream()
        : _pending(std::make_shared<std::deque<E>>()),
          _state(std::make_shared<CoreStreamState<E>>([pending = _pending](WireReader &) {
              E event = std::move(pending->front());
              pending->pop_front();
              return event;
          })) {}

    // The stream to hand to the code under test; take it once.
    CoreStream<E> stream() const { return CoreStream<E>(_state); }

    void event(E value) {
        _pending->push_back(std::move(value));
        _state->receive(QByteArray(1, char(0)));
    }
    // Delivered as a CoreLibError carrying `message`; the stream then ends.
    void error(const QString &message) {
        const QByteArray utf8 = message.toUtf8();
        QByteArray reply(1, char(1));
        const auto size = uint32_t(utf8.size());
        for (int i = 0; i < 4; ++i)
            reply.append(char((size >> (8 * i)) & 0xFF));
        _state->receive(reply + utf8);
    }
    void end() { _state->receive(QByteArray(1, char(2))); }

    // Listened to, not cancelled and not yet ended.
    bool listening() const { return _state->isActive(); }

private:
    std::shared_ptr<std::deque<E>> _pending;
    std::shared_ptr<CoreStreamState<E>> _state;
};
