#include "crypto/BalloonHash.h"

#include <sodium.h>

#include <cstring>
#include <initializer_list>
#include <utility>

namespace tvmcore {
namespace {

constexpr uint64_t kDelta = 3;

void le64(uint8_t out[8], uint64_t value) {
    for (int i = 0; i < 8; ++i)
        out[i] = uint8_t(value >> (8 * i));
}

// H(counter || parts...) into one block.
void hashInto(uint8_t *out, uint64_t &counter,
              std::initializer_list<std::pair<const uint8_t *, size_t>> parts) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, BalloonHash::kBlockBytes);
    uint8_t count[8];
    le64(count, counter++);
    crypto_generichash_update(&state, count, sizeof count);
    for (const auto &[data, size] : parts)
        crypto_generichash_update(&state, data, size);
    crypto_generichash_final(&state, out, BalloonHash::kBlockBytes);
    sodium_memzero(&state, sizeof state);
}

} // namespace

bool BalloonHash::derive(uint8_t out[kOutputBytes], const uint8_t *password, size_t passwordSize,
                         const uint8_t *salt, size_t saltSize, uint64_t rounds,
                         uint64_t memoryBytes) {
    if (rounds == 0 || memoryBytes < 2 * kBlockBytes || memoryBytes % kBlockBytes != 0)
        return false;
    const uint64_t blocks = memoryBytes / kBlockBytes;
    auto *buffer = static_cast<uint8_t *>(sodium_malloc(size_t(memoryBytes)));
    if (!buffer)
        return false;
    auto block = [buffer](uint64_t index) { return buffer + index * kBlockBytes; };

    uint64_t counter = 0;
    // Expand: fill the buffer with a chain of hashes of the password and salt.
    hashInto(block(0), counter, {{password, passwordSize}, {salt, saltSize}});
    for (uint64_t m = 1; m < blocks; ++m)
        hashInto(block(m), counter, {{block(m - 1), kBlockBytes}});

    // Mix: each block depends on its predecessor and on kDelta blocks picked
    // by a salt-keyed hash, which is what makes the memory necessary.
    uint8_t index[24];
    uint8_t pick[kBlockBytes];
    for (uint64_t t = 0; t < rounds; ++t) {
        for (uint64_t m = 0; m < blocks; ++m) {
            const uint8_t *previous = block((m + blocks - 1) % blocks);
            hashInto(block(m), counter, {{previous, kBlockBytes}, {block(m), kBlockBytes}});
            for (uint64_t i = 0; i < kDelta; ++i) {
                le64(index, t);
                le64(index + 8, m);
                le64(index + 16, i);
                hashInto(pick, counter, {{salt, saltSize}, {index, sizeof index}});
                uint64_t other = 0;
                for (int b = 7; b >= 0; --b)
                    other = (other << 8) | pick[b];
                other %= blocks;
                hashInto(block(m), counter, {{block(m), kBlockBytes}, {block(other), kBlockBytes}});
            }
        }
    }
    std::memcpy(out, block(blocks - 1), kOutputBytes);
    sodium_free(buffer);
    return true;
}

} // namespace tvmcore
