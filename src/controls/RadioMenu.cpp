#include "controls/RadioMenu.h"

#include "controls/RadioMenuTile.h"

#include <QVBoxLayout>

RadioMenu::RadioMenu(QVariant value, QList<RadioMenuItem> items,
                     std::function<void(const QVariant &)> onChanged, int spacing,
                     std::optional<int> borderRadius, QWidget *parent)
    : QWidget(parent), _items(std::move(items)), _onChanged(std::move(onChanged)),
      _value(std::move(value)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->setAlignment(Qt::AlignTop);
    for (int i = 0; i < _items.size(); ++i) {
        auto *tile = new RadioMenuTile(_items[i], borderRadius.value_or(defaultBorderRadius), this);
        tile->setSelected(_items[i].value == _value);
        connect(tile, &RadioMenuTile::tapped, this, [this, i] { choose(i); });
        column->addWidget(tile);
        _tiles.append(tile);
    }
}

void RadioMenu::choose(int index) {
    _value = _items[index].value;
    for (int i = 0; i < _tiles.size(); ++i)
        _tiles[i]->setSelected(_items[i].value == _value);
    if (_onChanged)
        _onChanged(_value);
}
