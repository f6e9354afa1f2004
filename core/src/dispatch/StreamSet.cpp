/*
 * Keeps shared references to a receiver's sinks under one mutex, so that a cancellation from
 * another thread finds them alive. Cancelling only flags a sink; it stays in the set until
 * remove() is called.
 */
#include "dispatch/StreamSet.h"

#include "dispatch/StreamSink.h"

#include <algorithm>

namespace tvmcore {

void StreamSet::add(std::shared_ptr<StreamSink> sink) {
    std::lock_guard lock(_mutex);
    _sinks.push_back(std::move(sink));
}

void StreamSet::remove(const StreamSink *sink) {
    std::lock_guard lock(_mutex);
    std::erase_if(_sinks, [sink](const auto &s) { return s.get() == sink; });
}

void StreamSet::cancel(int32_t callId) {
    // Each sink's own lock is taken inside this one, so code holding a sink's lock must not call
    // into the set.
    std::lock_guard lock(_mutex);
    for (const auto &sink : _sinks)
        if (sink->callId() == callId)
            sink->cancel();
}

void StreamSet::cancelAll() {
    std::lock_guard lock(_mutex);
    for (const auto &sink : _sinks)
        sink->cancel();
}

size_t StreamSet::size() const {
    std::lock_guard lock(_mutex);
    return _sinks.size();
}

} // namespace tvmcore
