#pragma once

#include <cstdint>

// The operating system's random source, through libsodium.
class RandomSource {
public:
    // A uniformly distributed number in [0, upperBound), without modulo bias.
    // Throws CoreAlgorithmError when libsodium cannot be initialised.
    static uint32_t uniform(uint32_t upperBound);

    // Initialises libsodium once; safe to call from any thread.
    static void ensureInitialised();
};
