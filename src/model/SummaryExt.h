#pragma once

#include "ffi/api/types/FolderFlags.h"
#include "ffi/api/types/Summary.h"

#include <QString>

// The folder flag tests and the display names of a folder's cipher and key
// derivation.
class SummaryExt {
public:
    static bool isDefault(const Summary &folder) {
        return (folder.flags & FolderFlags::Default) != 0;
    }
    static bool isArchive(const Summary &folder) {
        return (folder.flags & FolderFlags::Archive) != 0;
    }
    static bool isAuthenticator(const Summary &folder) {
        return (folder.flags & FolderFlags::Authenticator) != 0;
    }
    static bool isContact(const Summary &folder) {
        return (folder.flags & FolderFlags::Contacts) != 0;
    }
    static bool isSyncDisabled(const Summary &folder) {
        return (folder.flags & FolderFlags::NoSync) != 0;
    }

    static QString cipherName(Cipher cipher);
    static QString kdfName(KeyDerivation kdf);
};
