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

} // namespace

bool KdfParameters::testProfileSelected() {
    return qEnvironmentVariable("TVM_KDF_PROFILE") == QLatin1String("test");
}

KdfParameters KdfParameters::fresh(KeyDerivation algorithm) {
    const bool test = testProfileSelected();
    KdfParameters parameters;
    parameters.algorithm = algorithm;
    if (algorithm == KeyDerivation::balloonHash) {
        parameters.opsLimit = test ? 1 : kBalloonRounds;
        parameters.memLimit = test ? kBalloonTestMemory : kBalloonMemory;
    } else {
        parameters.opsLimit = test ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_MODERATE;
        parameters.memLimit = test ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_MODERATE;
    }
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

} // namespace tvmcore
