/*
 * Puts the content, with an optional app bar above it, into one inner widget that is hidden
 * whenever the model reports a signed-in account. The model's notifier drives followSignIn(),
 * which switches that widget and asks for a repaint, and paintEvent() checks the same state before
 * it draws the gradient. Without a model the page counts as signed out.
 */
#include "shell/HomeLayout.h"

#include "controls/StandardAppBar.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "shell/BodyWrapper.h"

#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QVBoxLayout>

HomeLayout::HomeLayout(QWidget *child, Options options, QWidget *parent)
    : QWidget(parent), _model(AppModelScope::of(parent)), _content(new QWidget(this)),
      _gradient(options.gradientBackground) {
    setObjectName(QStringLiteral("home-layout"));
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(_content);

    auto *rows = new QVBoxLayout(_content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Without a bar nothing takes the title in, so it is deleted here; the caller gives it up
    // either way.
    if (options.showAppBar)
        rows->addWidget(new StandardAppBar(options.title, QList<QWidget *>{}, options.showBack,
                                           std::move(options.onBack), _content));
    else if (options.title)
        options.title->deleteLater();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("page-scroll"));
    // Its controls take the focus, not the area.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(child);
    if (_gradient) {
        // The gradient shows through the scroll view.
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        scroll->viewport()->setAutoFillBackground(false);
        // Has to follow setWidget(), which turns this property on for the widget it is given.
        child->setAutoFillBackground(false);
    }
    rows->addWidget(new BodyWrapper(scroll,
                                    {.appBar = nullptr,
                                     .bodyScrollsItself = true,
                                     .showAppBar = false,
                                     .showBack = false,
                                     .onBack = {},
                                     .title = nullptr},
                                    _content),
                    1);
    if (_model)
        connect(&_model->authenticated(), &Notifier::changed, this, &HomeLayout::followSignIn);
    followSignIn();
}

bool HomeLayout::signedIn() const {
    return _model && _model->isSignedIn();
}

// Asks for the explicit hidden flag rather than visibility, so the answer is right even before the
// page itself is shown.
bool HomeLayout::showsContent() const {
    return !_content->isHidden();
}

void HomeLayout::followSignIn() {
    // Hidden, not deleted: a sign-out on the same page shows it again.
    _content->setHidden(signedIn());
    // The gradient depends on the sign-in state too, so it must be drawn or cleared now.
    update();
}

void HomeLayout::paintEvent(QPaintEvent *) {
    if (!_gradient || signedIn())
        return;
    QPainter painter(this);
    // From the top centre, reaching 1.9 times the shorter side.
    const QPointF centre(width() / 2.0, 0);
    // At 1280 by 800 the centre is (640, 0) and the radius 1.9 times 800, which is 1520.
    const qreal radius = gradientRadius * std::min(width(), height());
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, QColor::fromRgba(gradientTop));
    gradient.setColorAt(1, Qt::black);
    painter.fillRect(rect(), gradient);
}
