#pragma once

#include "dispatch/CallSpec.h"

#include <span>

namespace tvmcore {

// The numbered calls that the application makes: id, kind and receiver.
class CallCatalog {
public:
    static std::span<const CallSpec> all();
    // Null for an id that names no call.
    static const CallSpec *find(int32_t id);
};

} // namespace tvmcore
