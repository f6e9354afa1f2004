#pragma once

#include <cstdint>
#include <functional>

class WireReader;
class WireWriter;

// One stream call for the executor. The argument writer receives the port of
// the stream's sink and writes it in its place (after the handle, before the
// other arguments) with CoreLibExecutor::writeSink. Errors on a stream and on
// its start call always carry the core library's message.
template <typename E> struct CoreLibStreamTask {
    int32_t callId = 0;
    std::function<void(WireWriter &writer, int64_t sinkPort)> writeArguments;
    std::function<E(WireReader &reader)> decodeEvent;
};
