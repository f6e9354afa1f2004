#include "handles/HandleWire.h"

#include "ffi/codec/WireWriter.h"
#include "handles/HandleRegistry.h"

namespace tvmcore {

void writeNewHandle(HandleRegistry &registry, WireWriter &out,
                    std::shared_ptr<HandleObject> object) {
    const int32_t sizeHint = object->sizeHint();
    void *pointer = registry.adopt(std::move(object));
    out.writeU64(uint64_t(reinterpret_cast<uintptr_t>(pointer)));
    out.writeI32(sizeHint);
}

} // namespace tvmcore
