/*
 * Passes calls on to the held stream and does nothing once it is cancelled or moved from.
 */
#include "ffi/Subscription.h"

#include "ffi/CoreStreamControl.h"

#include <utility>

Subscription::Subscription(std::shared_ptr<CoreStreamControl> stream)
    : _stream(std::move(stream)) {}

Subscription::~Subscription() {
    cancel();
}

Subscription &Subscription::operator=(Subscription &&other) noexcept {
    if (this != &other) {
        // The old stream must be cancelled before its pointer is overwritten.
        cancel();
        _stream = std::move(other._stream);
    }
    return *this;
}

void Subscription::cancel() {
    // The member is emptied first, so a repeated cancel finds null.
    if (const auto stream = std::exchange(_stream, nullptr))
        stream->cancel();
}

void Subscription::pause() {
    if (_stream)
        _stream->pause();
}

void Subscription::resume() {
    if (_stream)
        _stream->resume();
}

bool Subscription::isActive() const {
    return _stream && _stream->isActive();
}
