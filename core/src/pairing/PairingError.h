#pragma once

#include "corelib_abi.h"
#include "ffi/api/types/MessageError.h"

namespace tvmcore {

// A pairing that cannot go on, as the sentence its `error` event carries.
// Never holds the link, a key, a password or a server's credentials.
class PairingError : public MessageError {
public:
    using MessageError::MessageError;

    static PairingError expired() {
        return PairingError(QStringLiteral(CORELIB_PAIRING_LINK_EXPIRED));
    }
    static PairingError gone() {
        return PairingError(QStringLiteral(CORELIB_PAIRING_STOPPED_BY_OTHER));
    }
    // The other side pairs without the commitment that protects the code.
    static PairingError older() {
        return PairingError(QStringLiteral("The other device runs an older version of Tolven "
                                           "Marrisca that cannot pair safely with this one; "
                                           "update it and start the pairing again."));
    }
    static PairingError tampered() {
        return PairingError(QStringLiteral("The other device's answer could not be verified; "
                                           "nothing was stored. Start the pairing again."));
    }
};

// The pairing was stopped from this side (stop call, closed screen,
// sign-out): it ends without an event.
class PairingStopped : public std::exception {
public:
    const char *what() const noexcept override { return "pairing stopped"; }
};

} // namespace tvmcore
