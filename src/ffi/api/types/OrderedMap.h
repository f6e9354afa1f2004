#pragma once

#include <QHashFunctions>

#include <unordered_map>
#include <utility>
#include <vector>

namespace tvm {

// A map that keeps its keys in the order they first arrived: inserting a key
// that is already there keeps the key in its first place and takes the new
// value. Keys compare with == and hash with qHash. Two maps are equal when
// they hold the same keys with equal values, in whatever order.
template <typename K, typename V> class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) {
        for (const Entry &entry : entries)
            insert(entry.first, entry.second);
    }

    void insert(K key, V value) {
        const size_t hash = qHash(key, 0);
        const qsizetype at = find(key, hash);
        if (at >= 0) {
            _entries[size_t(at)].second = std::move(value);
            return;
        }
        _index.emplace(hash, _entries.size());
        _entries.emplace_back(std::move(key), std::move(value));
    }

    // The value of a key, or null.
    const V *value(const K &key) const {
        const qsizetype at = find(key, qHash(key, 0));
        return at < 0 ? nullptr : &_entries[size_t(at)].second;
    }
    bool contains(const K &key) const { return find(key, qHash(key, 0)) >= 0; }
    qsizetype size() const { return qsizetype(_entries.size()); }
    bool isEmpty() const { return _entries.empty(); }
    const std::vector<Entry> &entries() const { return _entries; }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

    friend bool operator==(const OrderedMap &a, const OrderedMap &b) {
        if (a.size() != b.size())
            return false;
        for (const Entry &entry : a._entries) {
            const V *other = b.value(entry.first);
            if (!other || !(*other == entry.second))
                return false;
        }
        return true;
    }

private:
    qsizetype find(const K &key, size_t hash) const {
        const auto [first, last] = _index.equal_range(hash);
        for (auto it = first; it != last; ++it)
            if (_entries[it->second].first == key)
                return qsizetype(it->second);
        return -1;
    }

    std::vector<Entry> _entries;
    std::unordered_multimap<size_t, size_t> _index;
};

} // namespace tvm
