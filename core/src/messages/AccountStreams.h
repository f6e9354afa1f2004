#pragma once

#include "dispatch/CallRegistry.h"

namespace tvmcore {

class StreamSink;

// Keeps a stream open until it is cancelled: by sign-out, by a call that
// stops it, or by the application no longer listening.
void holdOpen(StreamSink &sink);

} // namespace tvmcore
