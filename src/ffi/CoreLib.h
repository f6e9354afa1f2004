#pragma once

#include <QFuture>

#include <cstdint>

class CoreLibApiImpl;

// The entry of the bridge to the core library, one per process.
//
// init() finds and opens the library, checks that it was built from the same
// call description as the application, hands it the host's post-message
// function and API table, publishes the bridge, and then runs the core
// library's own initialiser (call 6). Start-up awaits it once; every call
// wrapper reaches the core library through api(), which fails with
// CoreLibStateError until init() has published the bridge.
class CoreLib {
public:
    // The tag of the call description this application was built from.
    static constexpr int32_t contentHash = 0x68E94729;

    // Completes on the GUI thread. Failures: CoreLibStateError (second init,
    // tag mismatch), std::runtime_error (library not loadable),
    // std::invalid_argument (an export missing at the tag check or at the
    // hand-over of the post function), or the failure of call 6, after which
    // the bridge stays published.
    static QFuture<void> init();

    // Ends the core library: no more calls, every stream ended, every thread
    // joined, every account signed out with its keys wiped. Runs on
    // aboutToQuit once init() has published the bridge; harmless when the
    // library is not loaded or has already shut down.
    static void shutdown() noexcept;

    // The bridge object; throws CoreLibStateError before init() has published it.
    static CoreLibApiImpl &api();
    static bool isInitialised();

    // Tests only: forgets the published bridge so that the next init() can
    // load another library. Opened libraries stay loaded.
    static void resetForTesting();
};
