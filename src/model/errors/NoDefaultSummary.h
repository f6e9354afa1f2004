#pragma once

#include <stdexcept>

// The signed-in account has no folder flagged as the default one.
class NoDefaultSummary : public std::runtime_error {
public:
    NoDefaultSummary() : std::runtime_error("could not locate a default vault summary") {}
};
