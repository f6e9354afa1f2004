/*
 * Brings handles in from replies and sends them out as arguments. Decoding wraps the incoming
 * pointer in a shared_ptr whose deleter calls the release function for its type name; writing
 * needs that pointer still held.
 */
#include "ffi/CoreLibHandle.h"

#include "ffi/CoreLib.h"
#include "ffi/CoreLibApiImpl.h"
#include "ffi/CoreLibArgumentBuffer.h"
#include "ffi/CoreLibHandleDisposed.h"
#include "ffi/CoreLibWire.h"
#include "ffi/codec/WireReader.h"
#include "ffi/codec/WireWriter.h"

CoreLibHandle::CoreLibHandle(WireReader &reader, QString typeName)
    : _typeName(std::move(typeName)) {
    _wire = CoreLib::api().wire();
    const uint64_t pointer = reader.readU64();
    _sizeHint = reader.readI32();
    // Resolved now, on the event loop: the deleter may run on any thread.
    const CoreLibWire::HandleFn release = _wire->releaseFor(_typeName);
    _reference = std::shared_ptr<void>(reinterpret_cast<void *>(uintptr_t(pointer)),
                                       [release](void *p) { release(p); });
}

uint64_t CoreLibHandle::address() const {
    return isReleased() ? 0 : uint64_t(reinterpret_cast<uintptr_t>(_reference.get()));
}

void CoreLibHandle::write(WireWriter &writer) const {
    if (isReleased())
        throw CoreLibHandleDisposed(_typeName);
    void *pointer = _reference.get();
    _wire->retainFor(_typeName)(pointer);
    // If the call is never dispatched, the buffer runs this release and so cancels the retain
    // above.
    CoreLibArgumentBuffer::noteRetained(_wire->releaseFor(_typeName), pointer);
    writer.writeU64(uint64_t(reinterpret_cast<uintptr_t>(pointer)));
}

void CoreLibHandle::release() {
    // Other copies keep the object alive; the native release runs here only when this was the last
    // holder.
    _reference.reset();
}
