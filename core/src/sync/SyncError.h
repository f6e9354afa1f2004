#pragma once

#include "corelib_abi.h"
#include "ffi/api/types/MessageError.h"

namespace tvmcore {

// A failure of one server during a sync, as the sentence its result carries.
// Never holds a stored value, a key or a server's credentials.
class SyncError : public MessageError {
public:
    using MessageError::MessageError;

    // The server answered 401: it wants a user name and password, or
    // another one than it was given.
    static SyncError loginNeeded() {
        SyncError error(QStringLiteral(CORELIB_SERVER_LOGIN_REFUSED));
        error._loginNeeded = true;
        return error;
    }
    bool isLoginNeeded() const { return _loginNeeded; }

private:
    bool _loginNeeded = false;
};

} // namespace tvmcore
