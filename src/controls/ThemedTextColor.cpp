/*
 * An event filter owned by the label asks a function for the colour and writes it into the label's
 * palette, at first and on later palette changes.
 */
#include "controls/ThemedTextColor.h"

#include <QEvent>
#include <QLabel>

ThemedTextColor::ThemedTextColor(QLabel *label, ColorOf color)
    : QObject(label), _label(label), _color(std::move(color)) {}

void ThemedTextColor::apply(QLabel *label, ColorOf color) {
    auto *follower = new ThemedTextColor(label, std::move(color));
    label->installEventFilter(follower);
    follower->paint();
}

void ThemedTextColor::paint() {
    const QColor color = _color();
    // setPalette below brings a PaletteChange back through the filter into this method; the nested
    // call finds the colour equal and stops there.
    if (_label->palette().color(QPalette::WindowText) == color)
        return;
    QPalette p = _label->palette();
    p.setColor(QPalette::WindowText, color);
    _label->setPalette(p);
}

bool ThemedTextColor::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _label && (event->type() == QEvent::ApplicationPaletteChange ||
                              event->type() == QEvent::PaletteChange))
        paint();
    return QObject::eventFilter(watched, event);
}
