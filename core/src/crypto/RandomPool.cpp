#include "crypto/RandomPool.h"

#include <sodium.h>

#ifndef _WIN32
#include <pthread.h>
#endif

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace tvmcore {
namespace {

constexpr size_t kBlockBytes = 4096;
// Larger requests are rare and gain nothing from the block.
constexpr size_t kLargestPooled = 64;

// Raised in a forked child: a block copied from the parent is never used.
std::atomic<uint64_t> forks{0};

[[maybe_unused]] void afterFork() {
    forks.fetch_add(1, std::memory_order_relaxed);
}

struct Block {
    uint8_t bytes[kBlockBytes];
    size_t used = kBlockBytes;
    uint64_t generation = 0;

    ~Block() { sodium_memzero(bytes, sizeof bytes); }
};

} // namespace

void RandomPool::fill(void *out, size_t size) {
    if (size == 0)
        return;
    if (size > kLargestPooled) {
        randombytes_buf(out, size);
        return;
    }
#ifndef _WIN32
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, afterFork); });
#endif

    thread_local Block block;
    const uint64_t generation = forks.load(std::memory_order_relaxed);
    if (block.generation != generation || kBlockBytes - block.used < size) {
        randombytes_buf(block.bytes, kBlockBytes);
        block.used = 0;
        block.generation = generation;
    }
    uint8_t *from = block.bytes + block.used;
    std::memcpy(out, from, size);
    sodium_memzero(from, size);
    block.used += size;
}

} // namespace tvmcore
