/*
 * Shows a list and an optional detail side by side, sizing the list column from the window's width
 * instead of its own. setContent and setListShown record what is present, and both end in
 * relayout, which turns those two flags into visibility and widths. A resize runs relayout again
 * when the column's target width has changed.
 */
#include "shell/SplitListShellView.h"

#include "colors/Breakpoint.h"
#include "colors/ThemeColors.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

SplitListShellView::SplitListShellView(QWidget *parent) : QWidget(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _listArea = new QWidget(this);
    _listArea->setObjectName(QStringLiteral("split:list"));
    auto *listLayout = new QVBoxLayout(_listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    _border = new QFrame(this);
    _border->setObjectName(QStringLiteral("split:border"));
    _border->setFixedWidth(borderWidth);
    _border->setFrameShape(QFrame::VLine);
    _border->setFrameShadow(QFrame::Plain);
    _border->setLineWidth(borderWidth);
    _detailArea = new QWidget(this);
    _detailArea->setObjectName(QStringLiteral("split:detail"));
    auto *detailLayout = new QVBoxLayout(_detailArea);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_listArea);
    layout->addWidget(_border);
    layout->addWidget(_detailArea, 1);
    relayout();
}

// Takes 40% of what the drawer leaves, rounded down. With the drawer docked, a 1309-pixel window
// leaves 1309 - 306 = 1003, and 0.4 of that is 401.2, so the column is 401 wide.
int SplitListShellView::listColumnWidth(int windowWidth) {
    // A small window has no docked drawer to make room for.
    const int room = windowWidth >= Breakpoint::mediumWidth ? drawerRoom : 0;
    const int remainder = std::max(0, windowWidth - room);
    return static_cast<int>(std::floor(0.4 * remainder));
}

// A null list keeps the present one, while a null detail means there is none and hides its area. A
// widget already in its area is not added again.
void SplitListShellView::setContent(QWidget *list, QWidget *detail) {
    auto *listLayout = static_cast<QVBoxLayout *>(_listArea->layout());
    if (list && list->parentWidget() != _listArea) {
        while (QLayoutItem *item = listLayout->takeAt(0)) {
            if (QWidget *old = item->widget())
                old->hide();
            // takeAt hands over the layout item, so it is deleted here; the widget it wrapped
            // stays a child of the list area.
            delete item;
        }
        list->setParent(_listArea);
        listLayout->addWidget(list);
        // setParent hides a widget, so it has to be shown again.
        list->show();
    }
    auto *detailLayout = static_cast<QVBoxLayout *>(_detailArea->layout());
    _hasDetail = detail != nullptr;
    if (detail && detail->parentWidget() != _detailArea) {
        detail->setParent(_detailArea);
        detailLayout->addWidget(detail);
    }
    if (detail)
        detail->show();
    relayout();
}

void SplitListShellView::setListShown(bool shown) {
    _listShown = shown;
    relayout();
}

void SplitListShellView::relayout() {
    // The divider of the theme worn now.
    QPalette line = _border->palette();
    // A plain-shadow QFrame line is drawn in the WindowText colour.
    line.setColor(QPalette::WindowText, ThemeColors::current().borderColor());
    _border->setPalette(line);
    _listArea->setVisible(_listShown);
    _border->setVisible(_listShown && _hasDetail);
    _detailArea->setVisible(_hasDetail);
    if (_listShown && _hasDetail) {
        _listArea->setFixedWidth(listColumnWidth(window()->width()));
    } else {
        // setFixedWidth set both the minimum and the maximum, so both are undone for the list to
        // fill the page.
        _listArea->setMinimumWidth(0);
        _listArea->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

QSize SplitListShellView::minimumSizeHint() const {
    QSize size = QWidget::minimumSizeHint();
    if (_listShown && _hasDetail)
        size.setWidth(_detailArea->minimumSizeHint().width());
    return size;
}

void SplitListShellView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Skips the pass while the column already has its target width.
    if (_listShown && _hasDetail && _listArea->width() != listColumnWidth(window()->width()))
        relayout();
}
