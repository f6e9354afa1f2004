#pragma once

#include <cstddef>
#include <cstdint>

namespace tvmcore {

// Balloon hashing (Boneh, Corrigan-Gibbs and Schechter, 2016) over
// BLAKE2b-256, with three dependencies per block: a memory-hard password
// hash built from nothing but a standard hash function.
class BalloonHash {
public:
    static constexpr size_t kBlockBytes = 32;
    static constexpr size_t kOutputBytes = kBlockBytes;

    // Fills `memoryBytes` (a multiple of the block size, at least two
    // blocks) `rounds` times and writes kOutputBytes to `out`. False when the
    // memory cannot be had or the costs are out of range.
    static bool derive(uint8_t out[kOutputBytes], const uint8_t *password, size_t passwordSize,
                       const uint8_t *salt, size_t saltSize, uint64_t rounds, uint64_t memoryBytes);
};

} // namespace tvmcore
