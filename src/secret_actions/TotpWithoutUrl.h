#pragma once

#include <stdexcept>

// An authenticator without an "otpauth:" address: the core library has
// nothing to compute a one-time code from.
class TotpWithoutUrl : public std::runtime_error {
public:
    TotpWithoutUrl() : std::runtime_error("the authenticator has no address") {}
};
