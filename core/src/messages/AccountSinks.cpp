#include "messages/AccountSinks.h"

namespace tvmcore {

void AccountSinks::add(const void *owner, Entry entry,
                       const std::function<void(StreamSink &)> &start) {
    std::lock_guard lock(_mutex);
    StreamSink &sink = *entry.sink;
    _sinks[owner].push_back(std::move(entry));
    if (start)
        start(sink);
}

void AccountSinks::remove(const void *owner, const StreamSink *sink) {
    std::lock_guard lock(_mutex);
    const auto found = _sinks.find(owner);
    if (found == _sinks.end())
        return;
    std::erase_if(found->second, [sink](const Entry &entry) { return entry.sink == sink; });
    if (found->second.empty())
        _sinks.erase(found);
}

void AccountSinks::visit(const void *owner,
                         const std::function<void(const std::vector<Entry> &)> &visitor) const {
    std::lock_guard lock(_mutex);
    const auto found = _sinks.find(owner);
    if (found != _sinks.end())
        visitor(found->second);
}

} // namespace tvmcore
