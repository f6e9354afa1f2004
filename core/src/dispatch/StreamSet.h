#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace tvmcore {

class StreamSink;

// The running streams of one receiver.
class StreamSet {
public:
    void add(std::shared_ptr<StreamSink> sink);
    void remove(const StreamSink *sink);
    // Cancels every running stream of that call id.
    void cancel(int32_t callId);
    // Cancels them all (sign-out, teardown).
    void cancelAll();
    size_t size() const;

private:
    mutable std::mutex _mutex;
    std::vector<std::shared_ptr<StreamSink>> _sinks;
};

} // namespace tvmcore
