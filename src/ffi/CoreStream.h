#pragma once

#include "ffi/CoreLibReply.h"
#include "ffi/CoreLibStateError.h"
#include "ffi/CoreStreamControl.h"
#include "ffi/Subscription.h"

#include <QByteArray>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

template <typename E> class CoreStream;

// The buffer and listener of one stream; fed by the stream's reply port.
template <typename E> class CoreStreamState final : public CoreStreamControl {
public:
    using EventFn = std::function<void(const E &event)>;
    using ErrorFn = std::function<void(std::exception_ptr error)>;
    using DoneFn = std::function<void()>;
    using Decoder = std::function<E(WireReader &reader)>;

    explicit CoreStreamState(Decoder decode) : _decode(std::move(decode)) {}

    // One message on the port: an event, the end, or a failure that is
    // delivered as the stream's error and then ends it.
    void receive(const QByteArray &message) {
        if (_ended || _cancelled)
            return;
        try {
            const auto kind = CoreLibReply::decode(message, true, [this](WireReader &reader) {
                _queue.emplace_back(std::in_place_index<0>, _decode(reader));
            });
            if (kind == CoreLibReply::Kind::EndOfStream)
                end();
        } catch (...) {
            _queue.emplace_back(std::in_place_index<1>, std::current_exception());
            end();
        }
        drain();
    }

    void listen(EventFn onEvent, ErrorFn onError, DoneFn onDone) {
        if (_listened)
            throw CoreLibStateError("A core library stream was listened to twice.");
        _listened = true;
        _onEvent = std::move(onEvent);
        _onError = std::move(onError);
        _onDone = std::move(onDone);
        // Buffered events follow once the caller holds its Subscription.
        scheduleDrain();
    }

protected:
    void drain() override {
        if (_draining || !_listened || _paused || _cancelled)
            return;
        const auto keepAlive = shared_from_this();
        _draining = true;
        while (!_queue.empty() && !_paused && !_cancelled) {
            Item item = std::move(_queue.front());
            _queue.pop_front();
            deliver(item);
        }
        _draining = false;
        if (_cancelled || _finished)
            clear();
    }

    void clear() override {
        _queue.clear();
        _onEvent = nullptr;
        _onError = nullptr;
        _onDone = nullptr;
    }

private:
    struct End {};
    using Item = std::variant<E, std::exception_ptr, End>;

    void end() {
        _ended = true;
        _queue.emplace_back(std::in_place_index<2>);
        closePort();
    }

    void deliver(Item &item) {
        // Listeners are slots: whatever they throw goes to the uncaught handler.
        try {
            if (item.index() == 0) {
                if (_onEvent)
                    _onEvent(std::get<0>(item));
            } else if (item.index() == 1) {
                if (_onError)
                    _onError(std::get<1>(item));
                else
                    reportUncaught(std::get<1>(item));
            } else {
                _finished = true;
                if (_onDone)
                    _onDone();
            }
        } catch (...) {
            reportUncaught(std::current_exception());
        }
    }

    Decoder _decode;
    std::deque<Item> _queue;
    EventFn _onEvent;
    ErrorFn _onError;
    DoneFn _onDone;
};

// A stream of typed events from the core library. It buffers from the moment
// the call is made until someone listens, so nothing is lost in between. A
// failure is delivered as the error and then the stream ends; the end is
// delivered exactly once. Listen once; the returned Subscription cancels when
// it is destroyed. A stream dropped without ever being listened to is
// cancelled, since no one could ever receive its events.
template <typename E> class CoreStream {
public:
    explicit CoreStream(std::shared_ptr<CoreStreamState<E>> state) : _state(std::move(state)) {}
    ~CoreStream() {
        if (_state && !_listened)
            _state->cancel();
    }
    CoreStream(CoreStream &&other) noexcept
        : _state(std::exchange(other._state, nullptr)), _listened(other._listened) {}
    CoreStream &operator=(CoreStream &&other) noexcept {
        if (this != &other) {
            CoreStream dropped(std::move(*this));
            _state = std::exchange(other._state, nullptr);
            _listened = other._listened;
        }
        return *this;
    }
    CoreStream(const CoreStream &) = delete;
    CoreStream &operator=(const CoreStream &) = delete;

    // A stream error without an onError goes to the uncaught handler.
    [[nodiscard]] Subscription listen(typename CoreStreamState<E>::EventFn onEvent,
                                      typename CoreStreamState<E>::ErrorFn onError = {},
                                      typename CoreStreamState<E>::DoneFn onDone = {}) {
        if (!_state)
            throw CoreLibStateError("A core library stream was used after it was moved.");
        _state->listen(std::move(onEvent), std::move(onError), std::move(onDone));
        _listened = true;
        return Subscription(_state);
    }

    // The reply port the core library posts this stream's events to.
    int64_t port() const { return _state ? _state->port() : 0; }

private:
    std::shared_ptr<CoreStreamState<E>> _state;
    bool _listened = false;
};
