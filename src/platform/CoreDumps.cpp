#include "platform/CoreDumps.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif
#if defined(Q_OS_LINUX)
#include <sys/prctl.h>
#endif

bool CoreDumps::disable() {
    bool done = true;
#if defined(Q_OS_UNIX)
    const rlimit none{0, 0};
    done = setrlimit(RLIMIT_CORE, &none) == 0;
#endif
#if defined(Q_OS_LINUX)
    // Also keeps other processes of the same user from reading our memory
    // through ptrace or /proc, and core-dump helpers from ignoring the limit.
    done = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && done;
#endif
    return done;
}
