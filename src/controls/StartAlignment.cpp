#include "controls/StartAlignment.h"

#include <QEvent>
#include <QLabel>

void StartAlignment::apply(QLabel *label) {
    label->installEventFilter(new StartAlignment(label));
    align(label);
}

void StartAlignment::align(QLabel *label) {
    const Qt::Alignment vertical = label->alignment() & Qt::AlignVertical_Mask;
    const Qt::Alignment start =
        label->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    label->setAlignment(start | Qt::AlignAbsolute | vertical);
}

bool StartAlignment::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        align(static_cast<QLabel *>(watched));
    return QObject::eventFilter(watched, event);
}
