#pragma once

#include "ffi/api/types/Summary.h"

#include <QString>

// The folder flag tests and the display names of a folder's cipher and key
// derivation.
class SummaryExt {
public:
    static constexpr uint64_t defaultBit = 1;
    static constexpr uint64_t archiveBit = 4;
    static constexpr uint64_t authenticatorBit = 8;
    static constexpr uint64_t contactsBit = 16;
    static constexpr uint64_t noSyncBit = 128;

    static bool isDefault(const Summary &folder) { return (folder.flags & defaultBit) != 0; }
    static bool isArchive(const Summary &folder) { return (folder.flags & archiveBit) != 0; }
    static bool isAuthenticator(const Summary &folder) {
        return (folder.flags & authenticatorBit) != 0;
    }
    static bool isContact(const Summary &folder) { return (folder.flags & contactsBit) != 0; }
    static bool isSyncDisabled(const Summary &folder) { return (folder.flags & noSyncBit) != 0; }

    static QString cipherName(Cipher cipher);
    static QString kdfName(KeyDerivation kdf);
};
