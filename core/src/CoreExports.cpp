// The exported entry points of the core library. Until the dispatcher is in
// place every call answers an error that names it: never a fake success.
#include "corelib_abi.h"

#include <sodium.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::atomic<CoreLibPostMessageFn> g_post{nullptr};

// action byte + signed 32-bit length + UTF-8 text
std::string textReply(uint8_t action, const std::string &text) {
    std::string out(1, char(action));
    const auto n = static_cast<uint32_t>(text.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(char((n >> (8 * i)) & 0xFF));
    out += text;
    return out;
}

std::string notBuilt(int32_t callId) {
    return textReply(CORELIB_ACTION_ERROR,
                     "The core library does not provide call " + std::to_string(callId) + ".");
}

} // namespace

extern "C" {

CORELIB_EXPORT int32_t corelib_content_hash(void) {
    return CORELIB_CONTENT_HASH;
}

CORELIB_EXPORT void corelib_store_post_message(CoreLibPostMessageFn post) {
    g_post = post;
}

CORELIB_EXPORT intptr_t corelib_init_host_api(const CoreLibHostApi *) {
    return 0;
}

CORELIB_EXPORT uint8_t *corelib_buffer_new(int32_t capacity) {
    return static_cast<uint8_t *>(std::malloc(capacity > 0 ? size_t(capacity) : 1));
}

CORELIB_EXPORT uint8_t *corelib_buffer_resize(uint8_t *buffer, int32_t, int32_t newCapacity) {
    return static_cast<uint8_t *>(std::realloc(buffer, newCapacity > 0 ? size_t(newCapacity) : 1));
}

CORELIB_EXPORT void corelib_buffer_free(uint8_t *buffer, int32_t) {
    std::free(buffer);
}

CORELIB_EXPORT void corelib_dispatch_async(int32_t callId, int64_t port, uint8_t *buffer, int32_t,
                                           int32_t) {
    std::free(buffer);
    // Call 6 is the initialiser: it readies the crypto library and answers nothing.
    const std::string reply =
        callId == 6 ? (sodium_init() < 0
                           ? textReply(CORELIB_ACTION_PANIC, "The crypto library could not start.")
                           : std::string(1, char(CORELIB_ACTION_SUCCESS)))
                    : notBuilt(callId);
    const CoreLibMessage message{reinterpret_cast<const uint8_t *>(reply.data()),
                                 int32_t(reply.size())};
    if (CoreLibPostMessageFn post = g_post.load())
        post(port, &message);
}

CORELIB_EXPORT CoreLibSyncReply corelib_dispatch_sync(int32_t callId, uint8_t *buffer, int32_t,
                                                      int32_t) {
    std::free(buffer);
    const std::string reply = notBuilt(callId);
    auto *data = static_cast<uint8_t *>(std::malloc(reply.size()));
    std::memcpy(data, reply.data(), reply.size());
    return CoreLibSyncReply{data, int32_t(reply.size()), 0};
}

CORELIB_EXPORT void corelib_free_sync_reply(CoreLibSyncReply reply) {
    std::free(reply.data);
}

// No handle exists yet, so there is nothing to count.
CORELIB_EXPORT void tolvenmarrisca_handle_retain_AccountUser(void *) {}
CORELIB_EXPORT void tolvenmarrisca_handle_release_AccountUser(void *) {}
CORELIB_EXPORT void tolvenmarrisca_handle_retain_PairingAccept(void *) {}
CORELIB_EXPORT void tolvenmarrisca_handle_release_PairingAccept(void *) {}
CORELIB_EXPORT void tolvenmarrisca_handle_retain_Application(void *) {}
CORELIB_EXPORT void tolvenmarrisca_handle_release_Application(void *) {}
}
