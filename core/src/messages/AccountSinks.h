#pragma once

#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace tvmcore {

class StreamSink;

// The open sinks of one kind of stream, per account object, for the calls
// that send to them or end them. What a caller does under visit() happens
// atomically with respect to add(), so that a stream's first event and the
// events of changes reach it in the order the changes were made.
class AccountSinks {
public:
    struct Entry {
        StreamSink *sink = nullptr;
        QString tag{};
    };

    // Keeps the sink until remove(); `start`, run under the lock, may send
    // its first event.
    void add(const void *owner, Entry entry, const std::function<void(StreamSink &)> &start = {});
    void remove(const void *owner, const StreamSink *sink);
    // Runs `visitor` under the lock with the owner's sinks; not at all when
    // it has none.
    void visit(const void *owner,
               const std::function<void(const std::vector<Entry> &)> &visitor) const;

    // Registers a stream's sink for the stream's lifetime.
    class Scope {
    public:
        Scope(AccountSinks &sinks, const void *owner, Entry entry,
              const std::function<void(StreamSink &)> &start = {})
            : _sinks(sinks), _owner(owner), _sink(entry.sink) {
            _sinks.add(owner, std::move(entry), start);
        }
        ~Scope() { _sinks.remove(_owner, _sink); }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        AccountSinks &_sinks;
        const void *_owner;
        const StreamSink *_sink;
    };

private:
    mutable std::mutex _mutex;
    std::map<const void *, std::vector<Entry>> _sinks;
};

} // namespace tvmcore
