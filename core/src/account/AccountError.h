#pragma once

#include "corelib_abi.h"
#include "ffi/api/types/MessageError.h"

#include <QString>

namespace tvmcore {

// A failure of an account operation, as the sentence the application shows.
// Never carries a password, a key, a name or any stored value.
class AccountError : public MessageError {
public:
    using MessageError::MessageError;

    // The sentences more than one place uses.
    static AccountError wrongPassword() {
        return AccountError(QStringLiteral(CORELIB_PASSWORD_NOT_CORRECT));
    }
    static AccountError damagedHeader() {
        return AccountError(QStringLiteral("The account's header file is damaged."));
    }
    static AccountError damagedDatabase() {
        return AccountError(QStringLiteral("The account's database is damaged."));
    }
    static AccountError notSignedIn() {
        return AccountError(QStringLiteral("The account is not signed in."));
    }
};

} // namespace tvmcore
