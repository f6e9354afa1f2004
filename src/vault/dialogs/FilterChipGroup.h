#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

class QPushButton;

// A wrapping group of filter chips (8 apart, rows 8 apart), each a
// checkable chip button with an optional glyph. A tap flips the chip and
// reports its index and new state; what the group selects is the caller's.
class FilterChipGroup : public QWidget {
    Q_OBJECT
public:
    struct Chip {
        QString key;
        QString text;
        char32_t glyph = 0;
        bool selected = false;
    };

    FilterChipGroup(const QList<Chip> &chips, std::function<void(int index, bool selected)> onTap,
                    QWidget *parent = nullptr);

    int count() const { return int(_buttons.size()); }
    // Selecting adds the item unless it is there; deselecting removes every
    // equal one. Answers the whole new selection.
    template <typename T>
    static std::vector<T> toggled(std::vector<T> &selection, const T &item, bool selected) {
        if (selected) {
            if (std::find(selection.begin(), selection.end(), item) == selection.end())
                selection.push_back(item);
        } else {
            selection.erase(std::remove(selection.begin(), selection.end(), item), selection.end());
        }
        return selection;
    }
    template <typename T> static bool contains(const std::vector<T> &list, const T &item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    }

    QPushButton *chip(int index) const { return _buttons.at(index); }

private:
    QList<QPushButton *> _buttons;
};
