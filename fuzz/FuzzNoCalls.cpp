// The fuzz build's core leaves out the registrations of the numbered calls
// (fuzz/CMakeLists.txt); no fuzz target starts a core runtime, so reaching
// this is a fault of the harness.
#include "runtime/CoreCalls.h"

#include <cstdlib>

namespace tvmcore {

void registerCoreCalls(CallRegistry &) {
    abort();
}

} // namespace tvmcore
