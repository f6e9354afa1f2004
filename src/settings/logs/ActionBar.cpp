/*
 * A content widget above a full-width rule, where the layout's bottom margin keeps the strip free
 * that paintEvent fills.
 */
#include "settings/logs/ActionBar.h"

#include "colors/ThemeColors.h"
#include "controls/PagePadding.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int ruleWidth = 2;
} // namespace

ActionBar::ActionBar(QWidget *content, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, ruleWidth);
    layout->addWidget(new PagePadding(content));
}

void ActionBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // At a height of 50 the rule covers the pixel rows 48 and 49.
    painter.fillRect(QRect(0, height() - ruleWidth, width(), ruleWidth),
                     ThemeColors::current().borderColor());
}
