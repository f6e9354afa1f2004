// The key-derivation costs of the library that ships (its own object): the
// environment must change nothing.
#include "crypto/KdfParameters.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <sodium.h>

namespace {

using tvmcore::KdfParameters;

// Checks that a test setting in the environment leaves the costs of fresh key-derivation
// parameters at their full values for both derivations.
TEST(ShippedKdfProfile, TheEnvironmentCannotSelectTheFastProfile) {
    // A negative result means libsodium could not start; 1 only means it was initialised before.
    ASSERT_GE(sodium_init(), 0);
    qputenv("TVM_KDF_PROFILE", "test");
    EXPECT_FALSE(KdfParameters::testProfileSelected());
    const KdfParameters argon = KdfParameters::fresh(KeyDerivation::argon2Id);
    EXPECT_EQ(argon.opsLimit, crypto_pwhash_OPSLIMIT_MODERATE);
    EXPECT_EQ(argon.memLimit, crypto_pwhash_MEMLIMIT_MODERATE);
    const KdfParameters balloon = KdfParameters::fresh(KeyDerivation::balloonHash);
    EXPECT_EQ(balloon.opsLimit, 3u);
    EXPECT_EQ(balloon.memLimit, uint64_t(4) << 20);

    // Plausible is weaker than strong enough: libsodium's minimum costs pass isPlausible() but
    // fail meetsFloor().
    KdfParameters weak = argon;
    weak.opsLimit = crypto_pwhash_OPSLIMIT_MIN;
    weak.memLimit = crypto_pwhash_MEMLIMIT_MIN;
    EXPECT_TRUE(weak.isPlausible());
    EXPECT_FALSE(weak.meetsFloor());
}

} // namespace
