#include "crypto/KdfParameters.h"

#include "crypto/BalloonHash.h"

#include <sodium.h>

namespace tvmcore {
namespace {

constexpr uint64_t kMaxPasses = 64;
constexpr uint64_t kMaxMemory = uint64_t(2) << 30;

// Balloon hashing fills fewer bytes than Argon2id for the same time, as each
// block costs several hash calls.
constexpr uint64_t kBalloonRounds = 3;
constexpr uint64_t kBalloonMemory = uint64_t(4) << 20;
constexpr uint64_t kBalloonTestMemory = 16 * BalloonHash::kBlockBytes;

struct Costs {
    uint64_t ops;
    uint64_t memory;
};

// What fresh parameters cost; also the floor a stored key must reach.
Costs costsOf(KeyDerivation algorithm, bool test) {
    if (algorithm == KeyDerivation::balloonHash)
        return test ? Costs{1, kBalloonTestMemory} : Costs{kBalloonRounds, kBalloonMemory};
    return test ? Costs{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}
                : Costs{crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE};
}

} // namespace

bool KdfParameters::testProfileSelected() {
#ifdef TVM_KDF_TEST_PROFILE
    // Test builds only: the library that ships is compiled without this, so
    // no environment can lower the cost of a real account's key.
    return qEnvironmentVariable(TVM_KDF_TEST_PROFILE) == QLatin1String("test");
#else
    return false;
#endif
}

bool KdfParameters::testProfileBuiltIn() {
#ifdef TVM_KDF_TEST_PROFILE
    return true;
#else
    return false;
#endif
}

KdfParameters KdfParameters::fresh(KeyDerivation algorithm) {
    const Costs costs = costsOf(algorithm, testProfileSelected());
    KdfParameters parameters;
    parameters.algorithm = algorithm;
    parameters.opsLimit = costs.ops;
    parameters.memLimit = costs.memory;
    parameters.salt.resize(kSaltBytes);
    randombytes_buf(parameters.salt.data(), kSaltBytes);
    return parameters;
}

bool KdfParameters::isPlausible() const {
    if (size_t(salt.size()) != kSaltBytes || opsLimit > kMaxPasses || memLimit > kMaxMemory)
        return false;
    if (algorithm == KeyDerivation::balloonHash)
        return opsLimit >= 1 && memLimit >= kBalloonTestMemory &&
               memLimit % BalloonHash::kBlockBytes == 0;
    return opsLimit >= crypto_pwhash_OPSLIMIT_MIN && memLimit >= crypto_pwhash_MEMLIMIT_MIN;
}

bool KdfParameters::meetsFloor() const {
    const Costs floor = costsOf(algorithm, testProfileSelected());
    return opsLimit >= floor.ops && memLimit >= floor.memory;
}

} // namespace tvmcore
