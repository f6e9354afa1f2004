/*
 * Puts an action byte in front of a payload, either by copying a finished payload or by starting a
 * writer that the caller goes on filling. Error and panic frames differ in that byte alone.
 */
#include "runtime/ReplyFrame.h"

#include "corelib_abi.h"
#include "ffi/codec/WireWriter.h"

namespace tvmcore {
namespace {

QByteArray framedText(uint8_t action, const QString &text) {
    WireWriter writer;
    writer.writeU8(action);
    writer.writeText(text);
    return writer.bytes();
}

} // namespace

QByteArray ReplyFrame::success(const QByteArray &payload) {
    QByteArray out;
    // The extra byte is for the action, so the appends need no second allocation.
    out.reserve(payload.size() + 1);
    out.append(char(CORELIB_ACTION_SUCCESS));
    out.append(payload);
    return out;
}

void ReplyFrame::beginSuccess(WireWriter &writer) {
    writer.writeU8(CORELIB_ACTION_SUCCESS);
}

QByteArray ReplyFrame::error(const QString &message) {
    return framedText(CORELIB_ACTION_ERROR, message);
}

QByteArray ReplyFrame::panic(const QString &message) {
    return framedText(CORELIB_ACTION_PANIC, message);
}

QByteArray ReplyFrame::streamEnd() {
    // One byte is the whole frame; no payload follows.
    return QByteArray(1, char(CORELIB_ACTION_STREAM_END));
}

} // namespace tvmcore
