/*
 * Centres the child within 8-pixel margins; at the minimum of 40 that leaves it 24.
 */
#include "controls/PaddedIcon.h"

#include <QVBoxLayout>

PaddedIcon::PaddedIcon(QWidget *child, QWidget *parent) : QWidget(parent) {
    setMinimumSize(40, 40);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(child, 0, Qt::AlignCenter);
}
