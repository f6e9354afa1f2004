#pragma once

#include <stdexcept>

// A fault the person cannot act on: a synchronous dispatch that failed on
// the way, a reply that breaks the protocol. what() holds the details for
// the log and the error report; the person is shown one general sentence.
class CoreLibInternalFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
