/*
 * Paints the drawer's background and trailing border itself and leaves the rest to the content
 * widget, which a layout keeps off the border's strip.
 */
#include "shell/StandardDrawer.h"

#include "colors/ThemeColors.h"
#include "shell/DrawerContent.h"

#include <QHBoxLayout>
#include <QPainter>

StandardDrawer::StandardDrawer(AppModel &model, User &user, bool topInset,
                               std::shared_ptr<PageStorageBucket> bucket, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("StandardDrawer"));
    _content = new DrawerContent(model, user, topInset, std::move(bucket), parent);
    _content->setParent(this);
    auto *row = new QHBoxLayout(this);
    // Room for the border on the trailing edge.
    row->setContentsMargins(0, 0, borderWidth, 0);
    row->setSpacing(0);
    row->addWidget(_content);
}

void StandardDrawer::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Read at each paint, so a repaint is enough to pick up a changed theme.
    const ThemeColors colors = ThemeColors::current();
    painter.fillRect(rect(), colors.surface1());
    // In a 300-pixel drawer this covers x 298 and 299. It is painted after the background, which
    // would otherwise cover it.
    QRect border(width() - borderWidth, 0, borderWidth, height());
    if (layoutDirection() == Qt::RightToLeft)
        border.moveLeft(0);
    painter.fillRect(border, colors.borderColor());
}
