/*
 * Lays an icon and a caller's widget side by side in a frame and paints a rounded tint behind
 * them. The kind picks both the icon's colour and the tint, so the two match. The text constructor
 * wraps its string in a label and delegates to the widget constructor.
 */
#include "controls/Alert.h"

#include "icons/GlyphIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

QLabel *plainLine(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

Alert::Alert(QWidget *child, AlertKind kind, QWidget *parent)
    : QFrame(parent), _kind(kind), _child(child) {
    setObjectName(QStringLiteral("alert"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    auto *icon = new GlyphIcon(alertKindIcon(kind), this);
    icon->setObjectName(QStringLiteral("alert:icon"));
    icon->setColor(alertKindColor(kind));
    layout->addWidget(icon, 0, Qt::AlignTop);
    child->setParent(this);
    layout->addWidget(child, 1);
}

// The label starts without a parent; the delegated constructor reparents it, and that gives it an
// owner.
Alert::Alert(const QString &text, AlertKind kind, QWidget *parent)
    : Alert(plainLine(text, nullptr), kind, parent) {
    _child->setObjectName(QStringLiteral("alert:text"));
}

void Alert::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = alertKindColor(_kind);
    // 0x14 is 20 of 255, about 8 % opacity, so the page behind shows through.
    tint.setAlpha(0x14);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(box, tint);
}
