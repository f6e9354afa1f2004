#pragma once

// Drives a core runtime's dispatcher the way the application calls it.

#include "ffi/codec/WireWriter.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace tvmcore {
class CoreRuntime;
}
class HostMailbox;

namespace runtimecalls {

using Args = std::function<void(WireWriter &)>;

// Dispatches a call on an account handle: the handle (with the reference the
// application adds), then a stream's sink, then the arguments. A null handle
// writes no receiver. Answers the port the reply goes to.
int64_t dispatch(tvmcore::CoreRuntime &runtime, HostMailbox &box, int32_t id, void *account,
                 const Args &args, std::optional<int64_t> sink = std::nullopt);

// The arguments of sign-up (call 118): name, password, save password, and the
// four folder names.
void writeSignUp(WireWriter &w, const QString &name, const QString &password);

} // namespace runtimecalls
