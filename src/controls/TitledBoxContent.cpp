/*
 * Stacks a rule and the child in a column without margins of its own.
 */
#include "controls/TitledBoxContent.h"

#include "controls/HorizontalRule.h"

#include <QVBoxLayout>

TitledBoxContent::TitledBoxContent(QWidget *child, std::optional<QMargins> insets, QWidget *parent)
    : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new HorizontalRule(0, {}, this));
    auto *inset = new QVBoxLayout;
    // The insets belong to the inner layout only, so the rule above still spans the full width.
    inset->setContentsMargins(insets.value_or(QMargins(12, 8, 12, 8)));
    inset->addWidget(child);
    column->addLayout(inset);
}
