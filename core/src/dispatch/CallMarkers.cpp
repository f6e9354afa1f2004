#include "dispatch/CallMarkers.h"

#include "dispatch/StreamSink.h"
#include "handles/HandleRegistry.h"
#include "runtime/CoreRuntime.h"

#include <stdexcept>

namespace tvmcore {

// The dispatcher has already read and checked both entries from the same
// bytes; reading them again must find the same receiver and sink, or the
// handler decodes a call other than the one dispatched.
HandleObject &CallMarkers::receiver(WireReader &reader, HandleType type) const {
    const uint64_t pointer = tvm::calls::readHandleArg(reader);
    const std::shared_ptr<HandleObject> &object = _ctx.receiverObject();
    if (!object || object->type() != type ||
        pointer != uint64_t(reinterpret_cast<uintptr_t>(object.get())))
        throw std::logic_error("the receiver read differs from the one dispatched");
    return *object;
}

StreamSink *CallMarkers::operator()(WireReader &reader, tvm::calls::SinkArg) const {
    const int64_t port = tvm::calls::readSinkPort(reader);
    if (_ctx.call().kind != tvm::calls::CallKind::stream || _ctx.sink().port() != port)
        throw std::logic_error("the sink read differs from the one dispatched");
    return &_ctx.sink();
}

void CallMarkers::writeNewHandle(WireWriter &writer, std::shared_ptr<HandleObject> object) const {
    const int32_t sizeHint = object->sizeHint();
    void *pointer = _ctx.runtime().handles().adopt(std::move(object));
    tvm::calls::writeHandleResult(
        writer, {.pointer = uint64_t(reinterpret_cast<uintptr_t>(pointer)), .sizeHint = sizeHint});
}

} // namespace tvmcore
