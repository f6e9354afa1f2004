#include "navigation/KeyedSlot.h"

#include "navigation/PageStack.h"
#include "navigation/RetiredWidget.h"

#include <QApplication>
#include <QVBoxLayout>

KeyedSlot::KeyedSlot(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QWidget *KeyedSlot::setChild(const QString &key, const Builder &build) {
    if (_child && key == _key)
        return _child;
    const QWidget *focus = QApplication::focusWidget();
    const bool focusWasInside = _child && focus && _child->isAncestorOf(focus);
    clear();
    _key = key;
    _child = build ? build(this) : nullptr;
    if (!_child)
        _child = new QWidget(this);
    layout()->addWidget(_child);
    if (focusWasInside) {
        // The content that went handed the focus to whatever came next in
        // the window (the drawer): the keyboard goes on in the new content,
        // once it shows; in a navigator, on the page it holds by then.
        auto *stack = _child->findChild<PageStack *>();
        PageStack::focusContentWhenShown(stack ? static_cast<QWidget *>(stack) : _child);
    }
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
