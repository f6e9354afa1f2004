#pragma once

#include "controls/RadioMenuItem.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class RadioMenuTile;

// A short list of choices, one tile per entry. The initial choice is read
// once; a tap chooses the tile's value and reports it, also when it already
// was the choice. Up and Down move the keyboard focus between the tiles
// (stopping at both ends) without choosing.
class RadioMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultBorderRadius = 24;

    RadioMenu(QVariant value, QList<RadioMenuItem> items,
              std::function<void(const QVariant &)> onChanged, int spacing = 0,
              std::optional<int> borderRadius = {}, QWidget *parent = nullptr);

    const QVariant &value() const { return _value; }
    QList<RadioMenuTile *> tiles() const { return _tiles; }
    // Chooses the tile that has the keyboard focus, as a tap would; false
    // when none of them has it.
    bool chooseFocused();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(int index);

    QList<RadioMenuItem> _items;
    std::function<void(const QVariant &)> _onChanged;
    QVariant _value;
    QList<RadioMenuTile *> _tiles;
};
