#pragma once

#include <QString>

// The platform keyring as the core sees it. The core never creates keyring
// entries on this platform (the application keeps account passwords in its
// own secure storage), so after a password change there is no entry of the
// core's to bring up to date: the update succeeds without doing anything.
class KeyringAccess {
public:
    static void updatePasswordIfExists(const QString &address, const QString &password) {
        Q_UNUSED(address);
        Q_UNUSED(password);
    }
};
