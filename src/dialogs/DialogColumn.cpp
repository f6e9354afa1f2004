#include "dialogs/DialogColumn.h"

#include <QScrollArea>
#include <QWidget>

QWidget *DialogColumn::scrolled(QWidget *column, int minWidth, int maxWidth) {
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("dialog:body"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(column);
    scroll->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    column->setMaximumWidth(maxWidth);
    scroll->setMinimumWidth(qBound(minWidth, column->sizeHint().width(), maxWidth));
    scroll->setMaximumWidth(maxWidth);
    scroll->setMinimumHeight(qMin(column->heightForWidth(scroll->minimumWidth()) > 0
                                      ? column->heightForWidth(scroll->minimumWidth())
                                      : column->sizeHint().height(),
                                  480));
    return scroll;
}
