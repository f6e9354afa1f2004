#pragma once

#include <QString>

#include <memory>

namespace tvmcore {

class AccountSession;
class AccountStore;

// Sign-up: a new account on this device, signed in at once.
class AccountCreation {
public:
    struct Request {
        QString accountName;
        QString password;
        bool savePassword = false; // only recorded; the application keeps the password itself
        QString defaultFolderName;
        QString archiveFolderName;
        QString authenticatorFolderName;
        QString contactsFolderName;
        QString deviceInfo; // this device's description, a JSON object
    };

    // The account with its identity, its four folders and this device as
    // its first trusted device. On failure nothing of it stays on disk.
    static std::unique_ptr<AccountSession> signUp(const AccountStore &store,
                                                  const Request &request);
};

} // namespace tvmcore
