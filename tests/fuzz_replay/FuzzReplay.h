#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One fuzz target as the replay runs it: its name (its corpus folder) and
// its libFuzzer entry.
struct ReplayTarget {
    const char *name;
    int (*run)(const uint8_t *data, size_t size);
};

// Every target under fuzz/, in name order (generated).
const std::vector<ReplayTarget> &replayTargets();
