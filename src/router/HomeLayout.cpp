/*
 * Frames a signed-out page: an optional app bar over a scroll view with the content, and an
 * optional gradient painted behind both. The sign-in state is read once, while the frame is built;
 * with an account signed in, the constructor discards the widgets it was given and ends early as
 * an empty, zero-sized widget.
 */
#include "router/HomeLayout.h"

#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "controls/StandardAppBar.h"
#include "router/BodyWrapper.h"

#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QVBoxLayout>

HomeLayout::HomeLayout(QWidget *child, Options options, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("home-layout"));
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // With no model found the page is built as for a signed-out user.
    AppModel *model = AppModelScope::of(parent);
    if (model && model->isSignedIn()) {
        // The signed-in shell takes over; nothing of the home page shows.
        child->deleteLater();
        if (options.title)
            options.title->deleteLater();
        // The early return leaves _gradient false, so paintEvent() draws nothing either.
        setFixedSize(0, 0);
        return;
    }
    _gradient = options.gradientBackground;
    // The bar takes the title over. Without a bar the title has no place in the page, so it is
    // deleted instead of being left without an owner.
    if (options.showAppBar)
        rows->addWidget(
            new StandardAppBar(options.title, QList<QWidget *>{}, options.showBack,
                               std::move(options.onBack), this));
    else if (options.title)
        options.title->deleteLater();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("page-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(child);
    if (_gradient) {
        // The gradient shows through the scroll view.
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        scroll->viewport()->setAutoFillBackground(false);
        // Must come after setWidget(), which turns this fill on for the widget it receives and
        // would hide the gradient.
        child->setAutoFillBackground(false);
    }
    rows->addWidget(new BodyWrapper(scroll,
                                    {.appBar = nullptr,
                                     .bodyScrollsItself = true,
                                     .showAppBar = false,
                                     .showBack = false,
                                     .onBack = {},
                                     .title = nullptr},
                                    this),
                    1);
}

void HomeLayout::paintEvent(QPaintEvent *) {
    if (!_gradient)
        return;
    QPainter painter(this);
    // From the top centre, reaching 1.9 times the shorter half side.
    const QPointF centre(width() / 2.0, 0);
    // An 800 by 600 page has its centre at (400, 0) and a radius of 1.9 * 600 / 2 = 570; beyond
    // that the last colour, black, goes on.
    const qreal radius = gradientRadius * std::min(width(), height()) / 2.0;
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, QColor::fromRgba(gradientTop));
    gradient.setColorAt(1, Qt::black);
    painter.fillRect(rect(), gradient);
}
