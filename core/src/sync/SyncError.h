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

    // A file on the server is larger than the reader would take.
    static SyncError tooLarge() {
        SyncError error(QStringLiteral("A file on the server is larger than it may be."));
        error._tooLarge = true;
        return error;
    }
    bool isTooLarge() const { return _tooLarge; }

private:
    bool _loginNeeded = false;
    bool _tooLarge = false;
};

} // namespace tvmcore
