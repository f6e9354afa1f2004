#pragma once

#include "controls/RadioMenuItem.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class RadioMenuTile;

// A short list of choices, one tile per entry. The initial choice is read
// once; a tap chooses the tile's value and reports it, also when it already
// was the choice.
class RadioMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultBorderRadius = 24;

    RadioMenu(QVariant value, QList<RadioMenuItem> items,
              std::function<void(const QVariant &)> onChanged, int spacing = 0,
              std::optional<int> borderRadius = {}, QWidget *parent = nullptr);

    const QVariant &value() const { return _value; }
    QList<RadioMenuTile *> tiles() const { return _tiles; }

private:
    void choose(int index);

    QList<RadioMenuItem> _items;
    std::function<void(const QVariant &)> _onChanged;
    QVariant _value;
    QList<RadioMenuTile *> _tiles;
};
