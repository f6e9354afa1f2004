#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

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
    QPushButton *chip(int index) const { return _buttons.at(index); }

private:
    QList<QPushButton *> _buttons;
};
