#pragma once

// Helpers for the Qt tests that drive widgets.

#include "icons/ElidedLabel.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QTest>
#include <QWidget>

#include <utility>

namespace tvmtest {

// The child with the key that is shown within the root (pages kept in a
// stack are hidden), or null.
template <typename T = QWidget> T *shown(QWidget *root, const QString &key) {
    for (T *found : root->findChildren<T *>(key)) {
        if (found->isVisibleTo(root))
            return found;
    }
    return nullptr;
}

// Presses the app bar's back arrow from the keyboard, as a person would:
// the focus on it, then Return. False when no back arrow shows.
inline bool pressBackArrow(QWidget *window) {
    QWidget *bar = shown(window, QStringLiteral("app-bar:back"));
    QWidget *back = bar ? bar->findChild<QWidget *>(QStringLiteral("back")) : nullptr;
    if (!back)
        return false;
    back->setFocus(Qt::TabFocusReason);
    QTest::keyClick(back, Qt::Key_Return);
    return true;
}

// Replaces a field's text as a person would: select all, erase, type.
inline void retype(QLineEdit *field, const QString &text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    if (!text.isEmpty())
        QTest::keyClicks(field, text);
}

// Whether the whole of the control shows: inside every widget it stands in,
// up to its window, so that no scroll area or frame cuts any of it.
inline bool whollyInView(const QWidget *control) {
    if (!control || !control->isVisible())
        return false;
    for (const QWidget *at = control->parentWidget(); at; at = at->parentWidget()) {
        const QRect mapped(control->mapTo(at, QPoint(0, 0)), control->size());
        if (!at->rect().contains(mapped))
            return false;
        if (at->isWindow())
            break;
    }
    return true;
}

// Whether any pixel of the image is exactly this colour.
inline bool imageHasColour(const QImage &image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

// The columns the widget draws anything in, as (first, last); (-1, -1)
// when it draws nothing. The ground is black under light text (a dark
// theme) and white otherwise, so that the text shows on it.
inline std::pair<int, int> inkColumns(QWidget *widget) {
    const bool lightText = widget->palette().color(widget->foregroundRole()).lightness() > 127;
    const QRgb ground = lightText ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    QImage drawn(widget->size(), QImage::Format_ARGB32);
    drawn.fill(ground);
    widget->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    int first = -1;
    int last = -1;
    for (int x = 0; x < drawn.width(); ++x)
        for (int y = 0; y < drawn.height(); ++y)
            if (drawn.pixel(x, y) != ground) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    return {first, last};
}

// Whether the label draws its text as a value (an address, a name) reads:
// in the text's own direction, at the leading edge of the label's page.
inline bool drawnInItsOwnDirection(ElidedLabel &label) {
    QImage drawn(label.size(), QImage::Format_ARGB32);
    drawn.fill(Qt::white);
    label.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage expected(label.size(), QImage::Format_ARGB32);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    painter.setFont(label.font());
    painter.setPen(label.palette().color(QPalette::Active, label.foregroundRole()));
    painter.setLayoutDirection(label.text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    const Qt::Alignment edge = label.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    painter.drawText(QRect(QPoint(), label.size()),
                     int(Qt::AlignAbsolute | edge | Qt::AlignVCenter) | Qt::TextSingleLine,
                     label.displayedText());
    painter.end();
    return drawn == expected;
}

// Presses Tab from `start` (the first control of `root`) as a person goes
// through a page, until the focus leaves `root` or comes back to `start`.
// Answers the names of the controls reached, in order; a control reached
// above the one before it ends the walk as "above: " and its name.
inline QStringList tabWalk(QWidget *root, QWidget *start, int limit = 200) {
    start->setFocus(Qt::TabFocusReason);
    QStringList reached{start->objectName()};
    const QWidget *before = start;
    for (int presses = 0; presses < limit; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *at = QApplication::focusWidget();
        if (!at || !root->isAncestorOf(at) || at == start)
            break;
        // Below the control before it or beside it: its bottom lies under
        // that one's top.
        if (at->mapTo(root, QPoint(0, at->height())).y() <= before->mapTo(root, QPoint(0, 0)).y()) {
            reached << QStringLiteral("above: ") + at->objectName();
            break;
        }
        reached << at->objectName();
        before = at;
    }
    return reached;
}

// A rectangle as "x,y wxh", for a failure's message.
inline QString boxText(const QRect &box) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(box.x())
        .arg(box.y())
        .arg(box.width())
        .arg(box.height());
}

// In global coordinates: the ring the focus ring draws round `control` when
// the whole of it shows (the control and the room round it), and the ring
// as drawn now.
inline QRect wholeRing(const QWidget *control, int margin) {
    return QRect(control->mapToGlobal(QPoint()), control->size())
        .adjusted(-margin, -margin, margin, margin);
}
inline QRect globalBox(const QWidget *widget) {
    return QRect(widget->mapToGlobal(QPoint()), widget->size());
}

} // namespace tvmtest
