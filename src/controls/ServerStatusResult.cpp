/*
 * Keeps one result per server by searching a vector before each insert.
 */
#include "controls/ServerStatusResult.h"

#include <algorithm>

void ServerStatusResult::addItem(const Origin &server, Result<SyncStatus> result) {
    // A replaced answer keeps its place: A, B, then A again leaves the order A, B.
    for (Entry &entry : _results) {
        if (entry.first == server) {
            entry.second = std::move(result);
            return;
        }
    }
    _results.emplace_back(server, std::move(result));
}

bool ServerStatusResult::hasError() const {
    return std::any_of(_results.begin(), _results.end(),
                       [](const Entry &entry) { return entry.second.hasError(); });
}
