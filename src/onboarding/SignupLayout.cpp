#include "onboarding/SignupLayout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SignupLayout::SignupLayout(QWidget *child, QWidget *parent) : QWidget(parent) {
    auto *box = new QWidget(this);
    box->setMaximumWidth(maxWidth);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(child);
    column->addStretch(1);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(box, 100);
    row->addStretch(1);
}
