/*
 * Builds one table of key positions from four strings of characters and answers from it whether
 * two characters sit on touching keys and which way the step goes. The constructor fills the keys
 * and the character lookup first, then counts neighbours over the finished list. The neighbour
 * rule stands both there and in `direction`, so a change to one needs the same change in the
 * other.
 */
#include "KeyboardGraph.h"

#include <array>
#include <cmath>
#include <string_view>

namespace {

// Each row as pairs of unshifted and shifted characters, with the distance of
// its first key from the keyboard's left edge, in key widths (the rows are
// staggered: tab, caps lock and shift are wider than a key).
struct Row {
    std::string_view keys;
    double offset;
};
constexpr std::array<Row, 4> kRows{{
    {"`~1!2@3#4$5%6^7&8*9(0)-_=+", 0.0},
    {"qQwWeErRtTyYuUiIoOpP[{]}\\|", 1.5},
    {"aAsSdDfFgGhHjJkKlL;:'\"", 1.75},
    {"zZxXcCvVbBnNmM,<.>/?", 2.25},
}};

} // namespace

const KeyboardGraph &KeyboardGraph::qwerty() {
    static const KeyboardGraph graph;
    return graph;
}

KeyboardGraph::KeyboardGraph() {
    for (int r = 0; r < int(kRows.size()); ++r) {
        const auto &row = kRows[std::size_t(r)];
        for (std::size_t i = 0; i + 1 < row.keys.size(); i += 2) {
            const int column = int(i / 2);
            const int index = int(_keys.size());
            // The half puts the centre in the middle of the key: "q" lies at 1.5 + 0 + 0.5 = 2.0,
            // so "1" at 1.5 and "2" at 2.5 both touch it.
            _keys.push_back({r, column, row.offset + column + 0.5});
            _places[char32_t(row.keys[i])] = {index, false};
            _places[char32_t(row.keys[i + 1])] = {index, true};
        }
    }
    int edges = 0;
    for (const auto &a : _keys)
        for (const auto &b : _keys)
            if (&a != &b && std::abs(a.row - b.row) <= 1 &&
                (a.row == b.row ? std::abs(a.column - b.column) == 1
                                : std::abs(a.centre - b.centre) < 1.0))
                ++edges;
    // Each neighbouring pair was counted from both sides, so this is the mean number of neighbours
    // per key.
    _averageDegree = double(edges) / double(_keys.size());
}

int KeyboardGraph::direction(char32_t from, char32_t to) const {
    const auto a = _places.find(from);
    const auto b = _places.find(to);
    // Two characters on the same key, as in "aa" or "aA", are no step.
    if (a == _places.end() || b == _places.end() || a->second.key == b->second.key)
        return -1;
    const Key &ka = _keys[std::size_t(a->second.key)];
    const Key &kb = _keys[std::size_t(b->second.key)];
    const bool rightwards = kb.centre > ka.centre;
    if (ka.row == kb.row)
        return std::abs(ka.column - kb.column) == 1 ? (rightwards ? 1 : 0) : -1;
    if (std::abs(ka.row - kb.row) != 1 || std::abs(ka.centre - kb.centre) >= 1.0)
        return -1;
    if (kb.row < ka.row)
        return rightwards ? 3 : 2;
    return rightwards ? 5 : 4;
}

bool KeyboardGraph::isShifted(char32_t c) const {
    const auto it = _places.find(c);
    return it != _places.end() && it->second.shifted;
}
