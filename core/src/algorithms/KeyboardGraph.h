#pragma once

#include <unordered_map>
#include <vector>

// Which keys neighbour each other on a US QWERTY keyboard, for finding
// passwords typed as walks across the keys ("qwerty", "zxcvb", "1qaz").
class KeyboardGraph {
public:
    static const KeyboardGraph &qwerty();

    // The direction (0 to 5: left, right, up-left, up-right, down-left,
    // down-right) in which `to` lies from `from`, or -1 when they are not
    // neighbouring keys. Shifted and unshifted characters share their key.
    int direction(char32_t from, char32_t to) const;

    // Whether typing the character needs shift.
    bool isShifted(char32_t c) const;

    int keyCount() const { return int(_keys.size()); }
    double averageDegree() const { return _averageDegree; }

private:
    struct Key {
        int row;
        int column;
        double centre; // horizontal position of the key's centre, in key widths
    };
    struct Place {
        int key;
        bool shifted;
    };

    KeyboardGraph();

    std::vector<Key> _keys;
    std::unordered_map<char32_t, Place> _places;
    double _averageDegree = 0;
};
