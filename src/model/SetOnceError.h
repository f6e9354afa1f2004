#pragma once

#include <stdexcept>
#include <string>

// A field that is set once at start-up was read before it was set, or set twice.
class SetOnceError : public std::logic_error {
public:
    static SetOnceError notSet(const char *field) {
        return SetOnceError("Field '" + std::string(field) + "' has not been initialized.");
    }
    static SetOnceError alreadySet(const char *field) {
        return SetOnceError("Field '" + std::string(field) + "' has already been initialized.");
    }

private:
    explicit SetOnceError(const std::string &message) : std::logic_error(message) {}
};
