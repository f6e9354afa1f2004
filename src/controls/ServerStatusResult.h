#pragma once

#include "ffi/api/types/Origin.h"
#include "ffi/api/types/SyncStatus.h"
#include "model/Result.h"

#include <utility>
#include <vector>

// What each server answered when asked for its status, in the order the
// answers arrived.
class ServerStatusResult {
public:
    using Entry = std::pair<Origin, Result<SyncStatus>>;

    // Puts the result under the server, replacing an earlier one of that server.
    void addItem(const Origin &server, Result<SyncStatus> result);

    const std::vector<Entry> &results() const { return _results; }
    size_t size() const { return _results.size(); }
    bool isEmpty() const { return _results.empty(); }
    // True when some server answered with an error.
    bool hasError() const;

private:
    std::vector<Entry> _results;
};
