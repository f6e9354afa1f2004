#pragma once

#include "ffi/api/types/Cipher.h"
#include "ffi/api/types/KeyDerivation.h"

#include <QString>

namespace tvmcore {

class AccountSession;

// Moves a signed-in account to a new cipher (and key derivation) with new
// keys throughout. The steps are ordered so that a crash between any two
// leaves an account that opens, in its old state or its new one:
//   1. the header gains the new key generation beside the live one;
//   2. one transaction seals every value again under new folder keys and a
//      new account key, and records the new key's id;
//   3. the header drops the old generation.
// Sign-in picks the generation whose id the database records.
class CipherChange {
public:
    explicit CipherChange(AccountSession &session) : _session(session) {}

    // `password` has been verified by the caller.
    void run(const QString &password, Cipher cipher, KeyDerivation kdf);

private:
    AccountSession &_session;
};

} // namespace tvmcore
