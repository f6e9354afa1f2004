#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class WireReader;

// Decodes a reply of the core library: an action byte, then its payload.
//   0 success: the payload goes to the result decoder
//   1 error:   CoreLibError with the core library's text, or, for a call
//              without an error decoder, a CoreLibInternalFault with the raw bytes
//   2 end of a stream
//   3 panic:   CoreLibPanic with the panic text
//   other:     CoreLibInternalFault "Unsupported message (action=N)"
// Malformed payloads fail with WireError. Bytes after the payload are ignored.
class CoreLibReply {
public:
    enum class Kind { Success, EndOfStream };
    using Decoder = std::function<void(WireReader &reader)>;

    static Kind decode(const uint8_t *data, qsizetype size, bool hasErrorDecoder,
                       const Decoder &onSuccess);
    static Kind decode(const QByteArray &reply, bool hasErrorDecoder, const Decoder &onSuccess);

    // For a call that expects exactly one reply an end of stream is not a
    // result: it fails like any other action the call cannot take.
    static void decodeSingle(const uint8_t *data, qsizetype size, bool hasErrorDecoder,
                             const Decoder &onSuccess);
    static void decodeSingle(const QByteArray &reply, bool hasErrorDecoder,
                             const Decoder &onSuccess);

    static QString unsupportedMessage(int action);
};
