/*
 * Hides and unparents a widget before queueing its deletion; null is ignored.
 */
#include "navigation/RetiredWidget.h"

#include <QWidget>

void retireWidget(QWidget *widget) {
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}
