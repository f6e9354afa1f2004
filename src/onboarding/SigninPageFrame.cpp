#include "onboarding/SigninPageFrame.h"

#include "colors/ThemeColors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QVBoxLayout>

SigninPageFrame::SigninPageFrame(QWidget *content, bool showSoftwareUpdate, QWidget *parent)
    : QWidget(parent), _showSoftwareUpdate(showSoftwareUpdate) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("page-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                                         "{ background: transparent; }"));
    outer->addWidget(scroll);

    auto *body = new QWidget(scroll);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(16, topSpacing, 16, 16);
    auto *column = new QWidget(body);
    column->setMaximumWidth(maxWidth);
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    content->setParent(column);
    rows->addWidget(content);
    rows->addStretch(1);
    row->addStretch(1);
    row->addWidget(column, 100);
    row->addStretch(1);
    scroll->setWidget(body);
}

void SigninPageFrame::paintEvent(QPaintEvent *) {
    // The signed-out pages glow from the top in the brand's deep blue.
    QPainter painter(this);
    const QColor base = palette().color(QPalette::Window);
    QRadialGradient gradient(QPointF(width() / 2.0, 0), std::max(width(), height()) * 0.9);
    gradient.setColorAt(0, ThemeColors::current().isDarkTheme() ||
                                   ThemeColors::current().isDefaultTheme()
                               ? QColor::fromRgba(backgroundTop)
                               : base.darker(104));
    gradient.setColorAt(1, base);
    painter.fillRect(rect(), gradient);
}
