#pragma once

#include <cstdint>
#include <functional>

class WireReader;
class WireWriter;

// One numbered call for the executor: its id, how to write its arguments in
// wire order, how to read a success payload, and whether an error reply
// carries the core library's message (false for the calls that report none).
// An empty writer writes nothing; for T = void an empty decoder reads nothing.
template <typename T> struct CoreLibCallTask {
    int32_t callId = 0;
    std::function<void(WireWriter &writer)> writeArguments;
    std::function<T(WireReader &reader)> decodeResult;
    bool hasErrorDecoder = true;
    // Whether the reply may be decoded on the core library's thread that
    // answers it: true when the result holds plain values only (a returned
    // handle is made on the event loop).
    bool decodeOffLoop = false;
};
