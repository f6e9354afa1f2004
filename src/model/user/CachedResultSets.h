#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The result sets of one kind (folders, types or tags), each under its key
// and in the order they were first used.
template <typename Key, typename Set> class CachedResultSets {
public:
    Set *find(const Key &key) const {
        for (const auto &entry : _entries) {
            if (entry.first == key)
                return entry.second.get();
        }
        return nullptr;
    }

    // The key's set, made by `make` when there is none yet.
    Set &getOrCreate(const Key &key, const std::function<std::unique_ptr<Set>()> &make) {
        if (Set *found = find(key))
            return *found;
        _entries.emplace_back(key, make());
        return *_entries.back().second;
    }

    void remove(const Key &key) {
        std::erase_if(_entries, [&key](const auto &entry) { return entry.first == key; });
    }

    template <typename F> void forEach(F &&visit) const {
        for (const auto &entry : _entries)
            visit(*entry.second);
    }

private:
    std::vector<std::pair<Key, std::unique_ptr<Set>>> _entries;
};
