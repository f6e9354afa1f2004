#pragma once

#include "handles/HandleType.h"

namespace tvmcore {

class HandleRegistry;

// The reference that the application adds to a handle for one call. The
// core owns it from dispatch on and drops it when the call (or the stream)
// is over.
class ReceiverLease {
public:
    ReceiverLease(HandleRegistry &registry, const void *pointer, HandleType type)
        : _registry(registry), _pointer(pointer), _type(type) {}
    ~ReceiverLease();
    ReceiverLease(const ReceiverLease &) = delete;
    ReceiverLease &operator=(const ReceiverLease &) = delete;

private:
    HandleRegistry &_registry;
    const void *_pointer;
    HandleType _type;
};

} // namespace tvmcore
