/*
 * Turns slots into typed function pointers of the core library. Each accessor passes its slot to
 * resolve, which finds the address by name on first use and caches it, and then casts the result
 * to the declared type. The casts are unchecked, so slot, name and type must agree for each
 * export.
 */
#include "ffi/CoreLibExports.h"

#include "ffi/CoreLibLibrary.h"

namespace {
// Indexed by Slot, so the order must match the enum: BufferNew is 3, and entry 3 is
// corelib_buffer_new. Two swapped names would still compile and call the wrong function.
constexpr const char *kNames[] = {
    "corelib_content_hash",   "corelib_store_post_message", "corelib_init_host_api",
    "corelib_buffer_new",     "corelib_buffer_resize",      "corelib_buffer_free",
    "corelib_dispatch_async", "corelib_dispatch_sync",      "corelib_free_sync_reply",
    "corelib_shutdown",
};
} // namespace

CoreLibExports::CoreLibExports(std::shared_ptr<const CoreLibLibrary> library)
    : _library(std::move(library)) {
    // Catches a missing or surplus name, but not a wrong order.
    static_assert(std::size(kNames) == SlotCount);
}

void *CoreLibExports::resolve(Slot slot) const {
    void *fn = _resolved[slot].load(std::memory_order_acquire);
    // Null means not looked up yet. A failed look-up throws before the store, so the next use
    // tries again.
    if (!fn) {
        // Two threads racing here find the same address; either store wins.
        fn = _library->lookup(kNames[slot]);
        _resolved[slot].store(fn, std::memory_order_release);
    }
    return fn;
}

CoreLibExports::ContentHashFn CoreLibExports::contentHash() const {
    return reinterpret_cast<ContentHashFn>(resolve(ContentHash));
}
CoreLibExports::StorePostMessageFn CoreLibExports::storePostMessage() const {
    return reinterpret_cast<StorePostMessageFn>(resolve(StorePostMessage));
}
CoreLibExports::InitHostApiFn CoreLibExports::initHostApi() const {
    return reinterpret_cast<InitHostApiFn>(resolve(InitHostApi));
}
CoreLibExports::BufferNewFn CoreLibExports::bufferNew() const {
    return reinterpret_cast<BufferNewFn>(resolve(BufferNew));
}
CoreLibExports::BufferResizeFn CoreLibExports::bufferResize() const {
    return reinterpret_cast<BufferResizeFn>(resolve(BufferResize));
}
CoreLibExports::BufferFreeFn CoreLibExports::bufferFree() const {
    return reinterpret_cast<BufferFreeFn>(resolve(BufferFree));
}
CoreLibExports::DispatchAsyncFn CoreLibExports::dispatchAsync() const {
    return reinterpret_cast<DispatchAsyncFn>(resolve(DispatchAsync));
}
CoreLibExports::DispatchSyncFn CoreLibExports::dispatchSync() const {
    return reinterpret_cast<DispatchSyncFn>(resolve(DispatchSync));
}
CoreLibExports::FreeSyncReplyFn CoreLibExports::freeSyncReply() const {
    return reinterpret_cast<FreeSyncReplyFn>(resolve(FreeSyncReply));
}
CoreLibExports::ShutdownFn CoreLibExports::shutdown() const {
    return reinterpret_cast<ShutdownFn>(resolve(Shutdown));
}
