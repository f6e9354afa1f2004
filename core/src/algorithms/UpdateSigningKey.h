#pragma once

#include <QString>

// The Ed25519 public key whose signatures software updates must carry, as
// 64 hexadecimal digits. It comes from the build configuration (the CMake
// cache variable TVM_UPDATE_SIGNING_KEY); a build without one accepts no
// update.
class UpdateSigningKey {
public:
    static QString configured();
};
