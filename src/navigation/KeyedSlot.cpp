#include "navigation/KeyedSlot.h"

#include "navigation/RetiredWidget.h"

#include <QVBoxLayout>

KeyedSlot::KeyedSlot(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QWidget *KeyedSlot::setChild(const QString &key, const Builder &build) {
    if (_child && key == _key)
        return _child;
    clear();
    _key = key;
    _child = build ? build(this) : nullptr;
    if (!_child)
        _child = new QWidget(this);
    layout()->addWidget(_child);
    return _child;
}

void KeyedSlot::clear() {
    if (_child) {
        layout()->removeWidget(_child);
        retireWidget(_child);
    }
    _child = nullptr;
    _key.clear();
}
