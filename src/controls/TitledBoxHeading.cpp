/*
 * Sets up a wrapping plain-text label whose alignment follows the layout direction.
 */
#include "controls/TitledBoxHeading.h"

#include "controls/StartAlignment.h"

TitledBoxHeading::TitledBoxHeading(const QString &text, QWidget *parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setForegroundRole(QPalette::PlaceholderText);
    setContentsMargins(12, 8, 12, 8);
    StartAlignment::apply(this);
}
