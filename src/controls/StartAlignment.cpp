/*
 * Attaches to a control an event filter that the control owns, sets the alignment at once and sets
 * it again on each change of layout direction.
 */
#include "controls/StartAlignment.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

void StartAlignment::apply(QLabel *label) {
    follow(label);
}

void StartAlignment::apply(QLineEdit *field) {
    follow(field);
}

void StartAlignment::follow(QWidget *control) {
    control->installEventFilter(new StartAlignment(control));
    align(control);
}

void StartAlignment::align(QWidget *control) {
    auto *label = qobject_cast<QLabel *>(control);
    auto *field = label ? nullptr : qobject_cast<QLineEdit *>(control);
    const Qt::Alignment now = label ? label->alignment() : field->alignment();
    const Qt::Alignment start =
        control->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    // Qt mirrors left and right in a right-to-left layout, so without AlignAbsolute the AlignRight
    // chosen there would end up on the left. The vertical part of the present alignment is kept.
    const Qt::Alignment aligned = start | Qt::AlignAbsolute | (now & Qt::AlignVertical_Mask);
    if (label)
        label->setAlignment(aligned);
    else
        field->setAlignment(aligned);
}

bool StartAlignment::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        align(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}
