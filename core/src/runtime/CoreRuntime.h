#pragma once

#include "app/AppLog.h"
#include "dispatch/CallRegistry.h"
#include "dispatch/Dispatcher.h"
#include "exec/StreamRunner.h"
#include "exec/WorkerPool.h"
#include "handles/BufferRegistry.h"
#include "handles/HandleRegistry.h"
#include "runtime/HostLink.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace tvmcore {

class CoreApplication;

// The state of the loaded library: the host link, the log, the registries,
// the executors and the call handlers. One per process behind the exports;
// tests may build their own.
class CoreRuntime {
public:
    CoreRuntime();
    ~CoreRuntime();
    CoreRuntime(const CoreRuntime &) = delete;
    CoreRuntime &operator=(const CoreRuntime &) = delete;

    static CoreRuntime &instance();

    HostLink &host() { return _host; }
    AppLog &log() { return _log; }
    HandleRegistry &handles() { return _handles; }
    BufferRegistry &buffers() { return _buffers; }
    BufferRegistry &syncReplies() { return _syncReplies; }
    WorkerPool &pool() { return _pool; }
    StreamRunner &streams() { return _streams; }
    Dispatcher &dispatcher() { return _dispatcher; }

    // The application object of the latest call 5; calls that take no
    // receiver but need the documents folder (accounts, preferences) use it.
    std::shared_ptr<CoreApplication> application() const;
    void setApplication(std::shared_ptr<CoreApplication> application);

    // Stops answering, ends every stream and joins every thread; the
    // accounts sign out as their handles go. Idempotent.
    void shutdown();
    bool isShutDown() const { return _shutDown.load(); }

private:
    HostLink _host;
    AppLog _log;
    HandleRegistry _handles;
    BufferRegistry _buffers;
    BufferRegistry _syncReplies;
    WorkerPool _pool;
    StreamRunner _streams;
    CallRegistry _calls;
    Dispatcher _dispatcher;
    mutable std::mutex _applicationMutex;
    std::shared_ptr<CoreApplication> _application;
    std::atomic<bool> _shutDown{false};
};

} // namespace tvmcore
