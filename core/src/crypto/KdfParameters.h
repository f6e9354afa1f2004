#pragma once

#include "ffi/api/types/KeyDerivation.h"

#include <QByteArray>

#include <cstdint>

namespace tvmcore {

// How a key is derived from a password: the algorithm, its costs and the
// salt. Stored beside every wrapped key, so a key derived with one cost still
// opens after the defaults change.
class KdfParameters {
public:
    static constexpr size_t kSaltBytes = 16;

    KeyDerivation algorithm = KeyDerivation::argon2Id;
    // Argon2id: passes over memory; balloon hashing: rounds.
    uint64_t opsLimit = 0;
    // Bytes of memory the derivation fills.
    uint64_t memLimit = 0;
    QByteArray salt;

    // New parameters with a fresh salt and the costs of the active profile:
    // deliberately slow; the fast profile exists only in test builds, where
    // the environment selects it.
    static KdfParameters fresh(KeyDerivation algorithm);
    static bool testProfileSelected();
    // Whether this build has the fast profile at all (builds of the tests
    // and benchmarks only; never the library that ships).
    static bool testProfileBuiltIn();

    // False for costs outside what this library would ever choose, so that a
    // damaged file cannot ask for terabytes of memory or a lifetime of work.
    bool isPlausible() const;
    // Whether the costs reach what fresh() chooses today; a key below it
    // still opens, and is wrapped again under fresh parameters.
    bool meetsFloor() const;
};

} // namespace tvmcore
