#pragma once

#include <stdexcept>

// A path that was expected to name a regular file names something else.
class NotRegularFile : public std::runtime_error {
public:
    NotRegularFile() : std::runtime_error("not a regular file") {}
};
