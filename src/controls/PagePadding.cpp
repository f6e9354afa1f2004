/*
 * Lets the child fill the widget up to an equal margin.
 */
#include "controls/PagePadding.h"

#include <QVBoxLayout>

PagePadding::PagePadding(QWidget *child, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->addWidget(child);
}
