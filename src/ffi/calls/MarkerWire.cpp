/*
 * Fixes the bytes of handles and stream sinks in paired write and read functions, where each
 * reader must take the fields in its writer's order. Handles travel as integers and sinks as
 * decimal text.
 */
#include "ffi/calls/MarkerWire.h"

#include "ffi/codec/WireError.h"
#include "ffi/codec/WireReader.h"
#include "ffi/codec/WireWriter.h"

#include <QString>

#include <limits>

namespace tvm::calls {

void writeHandleArg(WireWriter &writer, uint64_t pointer) {
    writer.writeU64(pointer);
}

uint64_t readHandleArg(WireReader &reader) {
    return reader.readU64();
}

void writeHandleResult(WireWriter &writer, NativeHandle handle) {
    writer.writeU64(handle.pointer);
    writer.writeI32(handle.sizeHint);
}

NativeHandle readHandleResult(WireReader &reader) {
    NativeHandle handle;
    handle.pointer = reader.readU64();
    handle.sizeHint = reader.readI32();
    return handle;
}

// The port must be positive, since readSinkPort throws on the text of 0 or a negative number.
void writeSinkPort(WireWriter &writer, int64_t port) {
    writer.writeText(QString::number(port));
}

int64_t readSinkPort(WireReader &reader) {
    const QString text = reader.readText();
    // Plain digits only: no sign, blank or base prefix that a lenient
    // conversion would accept.
    bool digits = !text.isEmpty();
    for (const QChar c : text)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    bool fits = false;
    // On overflow, as with 9223372036854775808, toLongLong leaves fits false; text that failed the
    // digit test skips the conversion and keeps it false too.
    const qlonglong port = digits ? text.toLongLong(&fits) : 0;
    if (!fits || port <= 0)
        throw WireError(WireError::Kind::InvalidNumber,
                        "a stream sink must be a positive decimal port number");
    return port;
}

} // namespace tvm::calls
