#pragma once

#include <stdexcept>
#include <string>

// The secure storage could not be used (no keyring, access refused ...).
class SecureStorageError : public std::runtime_error {
public:
    explicit SecureStorageError(const std::string &message) : std::runtime_error(message) {}
};
