/*
 * Gives typed access to the C functions of the core library. The pointer types are taken from the
 * ABI header's declarations, so a signature changed there shows up at compile time in the code
 * that calls it. The accessors are const but fill a cache of atomics, which lets several threads
 * share one object without a lock.
 */
#pragma once

#include "corelib_abi.h"

#include <array>
#include <atomic>
#include <memory>

class CoreLibLibrary;

// The generic exports of the opened core library. Each is looked up by name
// the first time it is needed and kept; a missing export fails at that use
// with CoreLibSymbolError.
class CoreLibExports {
public:
    using ContentHashFn = decltype(&corelib_content_hash);
    using StorePostMessageFn = decltype(&corelib_store_post_message);
    using InitHostApiFn = decltype(&corelib_init_host_api);
    using BufferNewFn = decltype(&corelib_buffer_new);
    using BufferResizeFn = decltype(&corelib_buffer_resize);
    using BufferFreeFn = decltype(&corelib_buffer_free);
    using DispatchAsyncFn = decltype(&corelib_dispatch_async);
    using DispatchSyncFn = decltype(&corelib_dispatch_sync);
    using FreeSyncReplyFn = decltype(&corelib_free_sync_reply);
    using ShutdownFn = decltype(&corelib_shutdown);

    explicit CoreLibExports(std::shared_ptr<const CoreLibLibrary> library);

    const CoreLibLibrary &library() const { return *_library; }
    const std::shared_ptr<const CoreLibLibrary> &sharedLibrary() const { return _library; }

    // Fetch a pointer before taking on anything that only it can give back, as dispatchSync does
    // with freeSyncReply.
    ContentHashFn contentHash() const;
    StorePostMessageFn storePostMessage() const;
    InitHostApiFn initHostApi() const;
    BufferNewFn bufferNew() const;
    BufferResizeFn bufferResize() const;
    BufferFreeFn bufferFree() const;
    DispatchAsyncFn dispatchAsync() const;
    DispatchSyncFn dispatchSync() const;
    FreeSyncReplyFn freeSyncReply() const;
    ShutdownFn shutdown() const;

private:
    // Indexes both the name table and the cache. A new export goes before SlotCount, now 10, and
    // at the same position in the name table.
    enum Slot {
        ContentHash,
        StorePostMessage,
        InitHostApi,
        BufferNew,
        BufferResize,
        BufferFree,
        DispatchAsync,
        DispatchSync,
        FreeSyncReply,
        Shutdown,
        SlotCount
    };
    void *resolve(Slot slot) const;

    std::shared_ptr<const CoreLibLibrary> _library;
    // Starts as all null, meaning not looked up yet.
    mutable std::array<std::atomic<void *>, SlotCount> _resolved{};
};
