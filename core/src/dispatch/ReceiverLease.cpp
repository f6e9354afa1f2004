/*
 * Gives the call's handle reference back to the registry when the lease is destroyed.
 */
#include "dispatch/ReceiverLease.h"

#include "handles/HandleRegistry.h"

namespace tvmcore {

ReceiverLease::~ReceiverLease() {
    _registry.release(_pointer, _type);
}

} // namespace tvmcore
