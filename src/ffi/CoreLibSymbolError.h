#pragma once

#include <stdexcept>
#include <string>

// An export of the core library could not be found. The message is the
// platform's own look-up message.
class CoreLibSymbolError : public std::runtime_error {
public:
    explicit CoreLibSymbolError(const std::string &message) : std::runtime_error(message) {}
};
