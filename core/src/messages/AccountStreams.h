#pragma once

#include "dispatch/CallRegistry.h"

namespace tvmcore {

class StreamSink;

// Wraps the handler of an account stream: the account's own failures end
// the stream with their sentence as its error.
StreamHandler accountStream(StreamHandler handler);

// Keeps a stream open until it is cancelled: by sign-out, by a call that
// stops it, or by the application no longer listening.
void holdOpen(StreamSink &sink);

} // namespace tvmcore
