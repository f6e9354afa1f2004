// The exported entry points of the core library. Each is a thin guard around
// the runtime: nothing thrown inside ever crosses the C interface.
#include "corelib_abi.h"

#include "app/AppLog.h"
#include "crypto/WipedBytes.h"
#include "runtime/CoreRuntime.h"
#include "runtime/ReplyFrame.h"

#include <cstring>

using tvmcore::CoreRuntime;
using tvmcore::HandleType;
using tvmcore::LogLevel;

namespace {

// The log target shared by this file's own log entries, so that faults at the C boundary can be
// told apart from those of the runtime behind it.
const QString kExportsTarget = QStringLiteral("core::exports");

// Copies a finished reply frame into memory owned by the syncReplies() registry and hands the host
// a bare pointer to it. The host must give it back through corelib_free_sync_reply. When no memory
// is granted, the reply is empty: null data and length 0.
CoreLibSyncReply syncReply(QByteArray frame) {
    CoreRuntime &runtime = CoreRuntime::instance();
    uint8_t *data = runtime.syncReplies().allocate(int32_t(frame.size()));
    if (!data)
        return CoreLibSyncReply{nullptr, 0, 0};
    std::memcpy(data, frame.constData(), size_t(frame.size()));
    const CoreLibSyncReply reply{data, int32_t(frame.size()), 0};
    // The registry's copy is wiped when the host hands it back.
    tvmcore::WipedBytes::wipe(frame);
    return reply;
}

// Shared body of the retain and release exports below. Being noexcept, it has to catch everything
// itself, since an exception leaving it would end the process.
void countHandle(const void *handle, HandleType type, bool retain) noexcept {
    try {
        CoreRuntime &runtime = CoreRuntime::instance();
        if (runtime.isShutDown())
            return; // every handle was let go at shutdown
        // The registry answers false for a handle it does not know under this type. That is logged
        // as an error and otherwise ignored, because these exports return nothing to the host.
        const bool known = retain ? runtime.handles().retain(handle, type)
                                  : runtime.handles().release(handle, type);
        if (!known)
            runtime.log().write(
                LogLevel::Error, kExportsTarget,
                retain ? QStringLiteral("retain of an unknown handle")
                       : QStringLiteral("release of an unknown handle"),
                {{QStringLiteral("type"), QString::fromLatin1(tvmcore::handleTypeName(type))}});
    } catch (...) {
    }
}

void logUndispatched(int32_t callId) {
    CoreRuntime::instance().log().write(LogLevel::Error, kExportsTarget,
                                        QStringLiteral("call could not be dispatched"),
                                        {{QStringLiteral("call"), callId}});
}

// After corelib_shutdown nothing new starts; what arrives is dropped.
bool shutDown() {
    return CoreRuntime::instance().isShutDown();
}

// A synchronous caller waits for a value, so after shutdown it gets a panic frame with a readable
// reason, where an asynchronous call is dropped without a reply.
CoreLibSyncReply shutDownReply() {
    return syncReply(tvmcore::ReplyFrame::panic(QStringLiteral("The core library has shut down.")));
}

} // namespace

extern "C" {

// A compile-time constant that does not touch CoreRuntime::instance(), so asking for it does not
// start the runtime.
CORELIB_EXPORT int32_t corelib_content_hash(void) {
    return CORELIB_CONTENT_HASH;
}

// Stores the function that host().post() needs for replies to asynchronous calls, including the
// panic frame sent when a dispatch fails.
CORELIB_EXPORT void corelib_store_post_message(CoreLibPostMessageFn post) {
    try {
        CoreRuntime::instance().host().setPost(post);
    } catch (...) {
    }
}

// Answers 0 on success and -1 when setting the table threw, as the exception itself may not reach
// the host.
CORELIB_EXPORT intptr_t corelib_init_host_api(const CoreLibHostApi *api) {
    try {
        CoreRuntime::instance().host().setHostApi(api);
        return 0;
    } catch (...) {
        return -1;
    }
}

// Request buffers come from the buffers() registry, not from the host's own allocator, so they
// must be resized and freed through the exports below. Null is the answer when the allocation
// throws.
CORELIB_EXPORT uint8_t *corelib_buffer_new(int32_t capacity) {
    try {
        return CoreRuntime::instance().buffers().allocate(capacity);
    } catch (...) {
        return nullptr;
    }
}

CORELIB_EXPORT uint8_t *corelib_buffer_resize(uint8_t *buffer, int32_t, int32_t newCapacity) {
    try {
        // The capacity on record counts, not the one the caller believes.
        return CoreRuntime::instance().buffers().resize(buffer, newCapacity);
    } catch (...) {
        return nullptr;
    }
}

// The unnamed length is ignored, as in corelib_buffer_resize: the registry finds the buffer by its
// address.
CORELIB_EXPORT void corelib_buffer_free(uint8_t *buffer, int32_t) {
    try {
        CoreRuntime::instance().buffers().free(buffer);
    } catch (...) {
    }
}

CORELIB_EXPORT void corelib_dispatch_async(int32_t callId, int64_t port, uint8_t *buffer, int32_t,
                                           int32_t dataLength) {
    try {
        if (shutDown()) {
            // The dispatcher never sees this call, so the request buffer is freed here. Nothing is
            // posted to the port.
            CoreRuntime::instance().buffers().free(buffer);
            return;
        }
        CoreRuntime::instance().dispatcher().dispatchAsync(callId, port, buffer, dataLength);
    } catch (...) {
        // Logging and posting can throw as well, hence the second try. The port still gets a panic
        // frame with a general text, so the waiting call ends and no detail of the exception is
        // passed on.
        try {
            logUndispatched(callId);
            CoreRuntime::instance().host().post(
                port, tvmcore::ReplyFrame::panic(QStringLiteral(CORELIB_INTERNAL_FAULT)));
        } catch (...) {
        }
    }
}

CORELIB_EXPORT CoreLibSyncReply corelib_dispatch_sync(int32_t callId, uint8_t *buffer, int32_t,
                                                      int32_t dataLength) {
    try {
        if (shutDown()) {
            CoreRuntime::instance().buffers().free(buffer);
            return shutDownReply();
        }
        // The frame is moved into syncReply, which copies it for the host and then wipes this
        // side's bytes.
        return syncReply(
            CoreRuntime::instance().dispatcher().dispatchSync(callId, buffer, dataLength));
    } catch (...) {
        try {
            logUndispatched(callId);
            return syncReply(tvmcore::ReplyFrame::panic(QStringLiteral(CORELIB_INTERNAL_FAULT)));
        } catch (...) {
            // The last resort when not even the panic frame could be built: null data, which
            // corelib_free_sync_reply accepts without complaint.
            return CoreLibSyncReply{nullptr, 0, 0};
        }
    }
}

CORELIB_EXPORT void corelib_free_sync_reply(CoreLibSyncReply reply) {
    try {
        // A reply that is not ours, or is handed back twice, is left alone.
        if (reply.data && !CoreRuntime::instance().syncReplies().free(reply.data))
            CoreRuntime::instance().log().write(LogLevel::Error, kExportsTarget,
                                                QStringLiteral("free of an unknown sync reply"));
    } catch (...) {
    }
}

// Dispatches and handle counts turn into early exits after this. The other exports go on calling
// CoreRuntime::instance(), to ask isShutDown() and to free buffers.
CORELIB_EXPORT void corelib_shutdown(void) {
    try {
        CoreRuntime::instance().shutdown();
    } catch (...) {
    }
}

// Each retain and release pair below must name the same HandleType, because the registry checks
// the handle against it.
CORELIB_EXPORT void tolvenmarrisca_handle_retain_AccountUser(void *handle) {
    countHandle(handle, HandleType::AccountUser, true);
}
CORELIB_EXPORT void tolvenmarrisca_handle_release_AccountUser(void *handle) {
    countHandle(handle, HandleType::AccountUser, false);
}
CORELIB_EXPORT void tolvenmarrisca_handle_retain_PairingAccept(void *handle) {
    countHandle(handle, HandleType::PairingAccept, true);
}
CORELIB_EXPORT void tolvenmarrisca_handle_release_PairingAccept(void *handle) {
    countHandle(handle, HandleType::PairingAccept, false);
}
CORELIB_EXPORT void tolvenmarrisca_handle_retain_Application(void *handle) {
    countHandle(handle, HandleType::Application, true);
}
CORELIB_EXPORT void tolvenmarrisca_handle_release_Application(void *handle) {
    countHandle(handle, HandleType::Application, false);
}
}
