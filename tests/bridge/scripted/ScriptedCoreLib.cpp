// A core library whose answers the tests script. It exports the same C
// interface as libtvm_bindings.so, records what the bridge sends it, and
// posts replies from a thread of its own, as the real library does.
#include "corelib_abi.h"
#include "scripted_corelib.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Reply {
    std::vector<uint8_t> bytes;
    int32_t reportedLen = 0;
    bool silent = false;
};

struct Dispatch {
    int32_t callId;
    int64_t port;
    int32_t capacity;
    int32_t length;
    std::vector<uint8_t> bytes;
};

// Guards the containers below. It is not recursive, so code that already holds it must not call
// count(), nextReply() or record(). The post function and the tag are atomics and are read without
// it.
std::mutex g_mutex;
std::atomic<CoreLibPostMessageFn> g_post{nullptr};
std::atomic<int32_t> g_hash{CORELIB_CONTENT_HASH};
std::map<int32_t, std::deque<Reply>> g_replies;
std::vector<Dispatch> g_dispatches;
std::vector<std::pair<int32_t, int32_t>> g_resizes;
std::map<std::string, int32_t> g_counters;
std::map<std::string, uint64_t> g_lastHandle;

void count(const std::string &name) {
    std::lock_guard lock(g_mutex);
    ++g_counters[name];
}

// Takes replies for one call id in the order they were queued; other ids have queues of their own.
// With nothing queued the answer is a single success byte, so a test scripts just the calls whose
// reply matters to it.
Reply nextReply(int32_t callId) {
    std::lock_guard lock(g_mutex);
    auto &queue = g_replies[callId];
    if (queue.empty())
        return Reply{{CORELIB_ACTION_SUCCESS}, 1, false};
    Reply reply = std::move(queue.front());
    queue.pop_front();
    return reply;
}

// Copies the first length bytes, so it must run before the caller frees the buffer.
void record(int32_t callId, int64_t port, uint8_t *buffer, int32_t capacity, int32_t length) {
    std::lock_guard lock(g_mutex);
    g_dispatches.push_back(
        Dispatch{callId, port, capacity, length, std::vector<uint8_t>(buffer, buffer + length)});
}

// Waits for the worker, which makes it fine to capture locals by reference and to read posted
// afterwards. The message points into bytes and is valid only during the post call, so the
// receiver has to copy what it keeps. Without a stored post function the answer is false.
bool postFromThread(int64_t port, const std::vector<uint8_t> &bytes) {
    bool posted = false;
    std::thread worker([&] {
        const CoreLibMessage message{bytes.data(), int32_t(bytes.size())};
        if (CoreLibPostMessageFn post = g_post.load())
            posted = post(port, &message);
    });
    worker.join();
    return posted;
}

// One key serves both maps: "retain" and "AccountUser" give "retain_AccountUser". The pointer is
// stored as a number and not dereferenced, so tests can use made-up addresses such as 0x5000.
void handleEvent(const char *what, const char *type, void *handle) {
    const std::string name = std::string(what) + "_" + type;
    std::lock_guard lock(g_mutex);
    ++g_counters[name];
    g_lastHandle[name] = uint64_t(reinterpret_cast<uintptr_t>(handle));
}

} // namespace

extern "C" {

CORELIB_EXPORT int32_t corelib_content_hash(void) {
    return g_hash.load();
}

CORELIB_EXPORT void corelib_store_post_message(CoreLibPostMessageFn post) {
    g_post = post;
    count("store_post_message");
}

CORELIB_EXPORT intptr_t corelib_init_host_api(const CoreLibHostApi *) {
    count("init_host_api");
    return 0;
}

CORELIB_EXPORT uint8_t *corelib_buffer_new(int32_t capacity) {
    count("buffer_new");
    return static_cast<uint8_t *>(std::malloc(size_t(capacity)));
}

CORELIB_EXPORT uint8_t *corelib_buffer_resize(uint8_t *buffer, int32_t oldCapacity,
                                              int32_t newCapacity) {
    {
        // The counter is raised directly because count() would lock the same mutex again. The
        // inner block lets go of the lock before the reallocation.
        std::lock_guard lock(g_mutex);
        ++g_counters["buffer_resize"];
        g_resizes.emplace_back(oldCapacity, newCapacity);
    }
    return static_cast<uint8_t *>(std::realloc(buffer, size_t(newCapacity)));
}

CORELIB_EXPORT void corelib_buffer_free(uint8_t *buffer, int32_t capacity) {
    count("buffer_free");
    // Looks at the whole capacity, not just the part that was written, and has to do so before the
    // memory is freed. A 256-byte buffer with one byte left over counts as freed but not as wiped.
    if (buffer && std::all_of(buffer, buffer + capacity, [](uint8_t b) { return b == 0; }))
        count("buffer_free_wiped");
    std::free(buffer);
}

CORELIB_EXPORT void corelib_dispatch_async(int32_t callId, int64_t port, uint8_t *buffer,
                                           int32_t capacity, int32_t length) {
    // A dispatched buffer belongs to the library: it is recorded first, then freed here without
    // touching the "buffer_free" counter, which therefore shows only what the bridge frees itself.
    // The reply has been posted by the time this function returns, since postFromThread() joins
    // its thread.
    record(callId, port, buffer, capacity, length);
    std::free(buffer);
    const Reply reply = nextReply(callId);
    if (!reply.silent)
        postFromThread(port, reply.bytes);
}

CORELIB_EXPORT CoreLibSyncReply corelib_dispatch_sync(int32_t callId, uint8_t *buffer,
                                                      int32_t capacity, int32_t length) {
    record(callId, 0, buffer, capacity, length);
    std::free(buffer);
    const Reply reply = nextReply(callId);
    // The extra byte keeps the request above zero, so an empty reply still gets memory of its own.
    // The length handed back is the scripted one and may differ from the bytes copied; a silent
    // entry gives an empty reply of length 0 here.
    auto *data = static_cast<uint8_t *>(std::malloc(reply.bytes.size() + 1));
    if (!reply.bytes.empty())
        std::memcpy(data, reply.bytes.data(), reply.bytes.size());
    return CoreLibSyncReply{data, reply.reportedLen, 0};
}

CORELIB_EXPORT void corelib_free_sync_reply(CoreLibSyncReply reply) {
    count("sync_free");
    std::free(reply.data);
}

CORELIB_EXPORT void tolvenmarrisca_handle_retain_AccountUser(void *h) {
    handleEvent("retain", "AccountUser", h);
}
CORELIB_EXPORT void tolvenmarrisca_handle_release_AccountUser(void *h) {
    handleEvent("release", "AccountUser", h);
}
CORELIB_EXPORT void tolvenmarrisca_handle_retain_PairingAccept(void *h) {
    handleEvent("retain", "PairingAccept", h);
}
CORELIB_EXPORT void tolvenmarrisca_handle_release_PairingAccept(void *h) {
    handleEvent("release", "PairingAccept", h);
}
CORELIB_EXPORT void tolvenmarrisca_handle_retain_Application(void *h) {
    handleEvent("retain", "Application", h);
}
CORELIB_EXPORT void tolvenmarrisca_handle_release_Application(void *h) {
    handleEvent("release", "Application", h);
}

CORELIB_EXPORT void tvmtest_reset(void) {
    std::lock_guard lock(g_mutex);
    g_replies.clear();
    g_dispatches.clear();
    g_resizes.clear();
    g_counters.clear();
    g_lastHandle.clear();
}

// The tag outlives tvmtest_reset(), so a test that changes it must put it back; the loading tests
// do this in init().
CORELIB_EXPORT void tvmtest_set_content_hash(int32_t hash) {
    g_hash = hash;
}

CORELIB_EXPORT void tvmtest_queue_reply(int32_t callId, const uint8_t *data, int32_t len,
                                        int32_t reportedLen) {
    std::lock_guard lock(g_mutex);
    g_replies[callId].push_back(Reply{std::vector<uint8_t>(data, data + len), reportedLen, false});
}

CORELIB_EXPORT void tvmtest_queue_silence(int32_t callId) {
    std::lock_guard lock(g_mutex);
    // Silence takes one place in the queue like a reply does, so replies queued after it go to
    // later calls.
    g_replies[callId].push_back(Reply{{}, 0, true});
}

CORELIB_EXPORT int32_t tvmtest_dispatch_count(void) {
    std::lock_guard lock(g_mutex);
    return int32_t(g_dispatches.size());
}

CORELIB_EXPORT int32_t tvmtest_dispatch(int32_t index, int32_t *callId, int64_t *port,
                                        int32_t *capacity, int32_t *length, uint8_t *bytes,
                                        int32_t max) {
    std::lock_guard lock(g_mutex);
    // A bad index leaves the output arguments untouched.
    if (index < 0 || size_t(index) >= g_dispatches.size())
        return -1;
    const Dispatch &d = g_dispatches[size_t(index)];
    *callId = d.callId;
    *port = d.port;
    *capacity = d.capacity;
    *length = d.length;
    // Copies no more than the caller has room for but answers the full size, so the caller can
    // tell that bytes were cut off.
    const size_t n = std::min(d.bytes.size(), size_t(max));
    if (n)
        std::memcpy(bytes, d.bytes.data(), n);
    return int32_t(d.bytes.size());
}

CORELIB_EXPORT int32_t tvmtest_counter(const char *name) {
    std::lock_guard lock(g_mutex);
    // A name that was not counted answers 0 without being added, so a misspelt name looks just
    // like an event that did not happen.
    const auto it = g_counters.find(name);
    return it == g_counters.end() ? 0 : it->second;
}

CORELIB_EXPORT int32_t tvmtest_resize(int32_t index, int32_t *oldCapacity, int32_t *newCapacity) {
    std::lock_guard lock(g_mutex);
    if (index < 0 || size_t(index) >= g_resizes.size())
        return -1;
    *oldCapacity = g_resizes[size_t(index)].first;
    *newCapacity = g_resizes[size_t(index)].second;
    return 0;
}

CORELIB_EXPORT uint64_t tvmtest_last_handle(const char *name) {
    std::lock_guard lock(g_mutex);
    const auto it = g_lastHandle.find(name);
    return it == g_lastHandle.end() ? 0 : it->second;
}

CORELIB_EXPORT int32_t tvmtest_post(int64_t port, const uint8_t *data, int32_t len) {
    return postFromThread(port, std::vector<uint8_t>(data, data + len)) ? 1 : 0;
}
}
