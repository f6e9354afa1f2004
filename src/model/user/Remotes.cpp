/*
 * Holds the account's servers and the last sync result for each server url.
 */
#include "model/user/Remotes.h"

#include <algorithm>
#include <utility>

void Remotes::setList(std::vector<Origin> servers) {
    // Replaced first, because the pruning below compares with the new list. With results for A and
    // B and a new list of B and C, only B's result stays.
    _list = std::move(servers);
    // A server taken off the list starts afresh if it is added again.
    std::erase_if(_lastSync, [this](const auto &entry) {
        return std::none_of(_list.begin(), _list.end(),
                            [&entry](const Origin &server) { return server.url == entry.first; });
    });
    notifyListeners();
}

std::optional<RemoteResultValue> Remotes::lastSync(const QString &url) const {
    const auto found = _lastSync.find(url);
    if (found == _lastSync.end())
        return std::nullopt;
    return found->second;
}

void Remotes::setLastSync(const QString &url, RemoteResultValue result) {
    // Overwrites an earlier result for the url, without notifying.
    _lastSync.insert_or_assign(url, std::move(result));
}
