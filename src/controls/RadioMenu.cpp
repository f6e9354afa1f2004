/*
 * Keeps one chosen value and a column of tiles in step with it. A tile's tapped() signal or
 * chooseFocused() leads to choose(), which stores the value, updates the tiles and then calls the
 * owner's handler. Tile i stands for item i, since the constructor fills _tiles in the order of
 * _items; choose() relies on that.
 */
#include "controls/RadioMenu.h"

#include "controls/RadioMenuTile.h"

#include <QKeyEvent>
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
        // The menu sees a tile's key presses first: it takes plain Up and Down and lets the others
        // through to the tile.
        tile->installEventFilter(this);
        column->addWidget(tile);
        _tiles.append(tile);
    }
}

void RadioMenu::choose(int index) {
    _value = _items[index].value;
    // Values are compared, not positions, so entries with equal values are selected together.
    for (int i = 0; i < _tiles.size(); ++i)
        _tiles[i]->setSelected(_items[i].value == _value);
    if (_onChanged)
        _onChanged(_value);
}

bool RadioMenu::chooseFocused() {
    for (int i = 0; i < _tiles.size(); ++i)
        if (_tiles[i]->hasFocus()) {
            choose(i);
            return true;
        }
    return false;
}

bool RadioMenu::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const qsizetype at = _tiles.indexOf(static_cast<RadioMenuTile *>(watched));
    // Arrows on the number pad carry KeypadModifier, so that one is masked out; with Shift, Ctrl
    // or Alt held the key goes on to the tile.
    if (at < 0 || (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    const int step = key->key() == Qt::Key_Down ? 1 : -1;
    // Hidden and disabled tiles are stepped over: from tile 0, with tile 1 disabled, Down lands on
    // tile 2.
    for (qsizetype to = at + step; to >= 0 && to < _tiles.size(); to += step) {
        RadioMenuTile *next = _tiles[to];
        if (next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    return true;
}
