/*
 * Stacks the heading and the content without gaps and gives the result to the bordered base as its
 * one child.
 */
#include "controls/TitledBox.h"

#include "controls/TitledBoxContent.h"
#include "controls/TitledBoxHeading.h"

#include <QVBoxLayout>

namespace {
// The base constructor needs the finished column as an argument, before the box itself exists.
// Adding both widgets to the layout makes the holder their parent.
QWidget *column(QWidget *heading, QWidget *content) {
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(heading);
    layout->addWidget(content);
    return holder;
}
} // namespace

TitledBox::TitledBox(TitledBoxHeading *heading, TitledBoxContent *content, QWidget *parent)
    : BorderBox(column(heading, content), {}, {}, {}, parent) {}
