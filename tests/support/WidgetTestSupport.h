#pragma once

// Helpers for the Qt tests that drive widgets.

#include <QImage>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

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

} // namespace tvmtest
