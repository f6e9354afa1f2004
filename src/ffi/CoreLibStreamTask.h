#pragma once

#include <cstdint>
#include <functional>

class WireReader;
class WireWriter;

// One stream call for the executor. The argument writer receives the port of
// the stream's sink and writes it in its place (after the handle, before the
// other arguments) with CoreLibExecutor::writeSink. Errors on the stream
// always carry the core library's message; an error reply to the start call
// does only when the call has an error decoder (all but one stream call).
template <typename E> struct CoreLibStreamTask {
    int32_t callId = 0;
    std::function<void(WireWriter &writer, int64_t sinkPort)> writeArguments;
    std::function<E(WireReader &reader)> decodeEvent;
    bool startHasErrorDecoder = true;
};
