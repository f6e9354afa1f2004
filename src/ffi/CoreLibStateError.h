#pragma once

#include <stdexcept>
#include <string>

// The bridge was used in a state that does not allow it: before
// CoreLib::init completed, initialised twice, or with mismatched tags.
class CoreLibStateError : public std::logic_error {
public:
    explicit CoreLibStateError(const std::string &message) : std::logic_error(message) {}
};
