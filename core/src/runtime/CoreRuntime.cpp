/*
 * Builds the runtime with its executors and handlers, and takes it down in a fixed order.
 */
#include "runtime/CoreRuntime.h"

#include "app/CoreApplication.h"
#include "runtime/CoreCalls.h"

#include <algorithm>
#include <thread>

namespace tvmcore {
namespace {

unsigned poolSize() {
    // hardware_concurrency may return 0 when the count is unknown, which gives 2 threads; 16 gives
    // 4.
    return std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
}

} // namespace

// Members are built in declaration order, so _log must stay declared before the pool and streams
// that take its address.
CoreRuntime::CoreRuntime() : _pool(poolSize(), &_log), _streams(&_log), _dispatcher(*this, _calls) {
    registerCoreCalls(_calls);
}

CoreRuntime::~CoreRuntime() {
    shutdown();
}

CoreRuntime &CoreRuntime::instance() {
    static CoreRuntime runtime;
    return runtime;
}

std::shared_ptr<CoreApplication> CoreRuntime::application() const {
    std::lock_guard lock(_applicationMutex);
    return _application;
}

void CoreRuntime::setApplication(std::shared_ptr<CoreApplication> application) {
    std::lock_guard lock(_applicationMutex);
    _application = std::move(application);
}

void CoreRuntime::shutdown() {
    _shutDown.store(true);
    // The host may be going away too: nothing is posted from here on.
    _host.setPost(nullptr);
    _streams.stop();
    _pool.stop();
    // Handles go only after both executors have stopped, since running work may still use them.
    _handles.clear();
    setApplication(nullptr);
}

} // namespace tvmcore
