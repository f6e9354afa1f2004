/*
 * Uncovers or covers a child by animating this widget's own height while the child keeps its full
 * one. setOpen() picks the direction; animation steps, resizes and the child's layout requests
 * lead to follow(), which sets both geometries from progress(). With a duration of 0, progress()
 * comes straight from _open and setOpen() applies it at once.
 */
#include "controls/SlideReveal.h"

#include "controls/AnimationSwitch.h"

#include <QEvent>
#include <QVariantAnimation>

SlideReveal::SlideReveal(QWidget *child, bool isOpen, std::chrono::milliseconds duration,
                         QEasingCurve curve, QWidget *parent)
    : QWidget(parent), _child(child), _animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("slide-reveal"));
    child->setParent(this);
    // The child's height can change after it was first measured (its rows
    // polished, its text laid out): measured again whenever it asks.
    child->installEventFilter(this);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(int(AnimationSwitch::duration(duration).count()));
    _animation->setEasingCurve(curve);
    connect(_animation, &QVariantAnimation::valueChanged, this, &SlideReveal::follow);
    connect(_animation, &QVariantAnimation::finished, this, &SlideReveal::follow);
    follow();
    // The animation stands at 0 here, so opening with a duration above 0 slides from closed.
    setOpen(isOpen);
}

double SlideReveal::progress() const {
    if (_animation->duration() == 0)
        return _open ? 1.0 : 0.0;
    if (_animation->state() != QAbstractAnimation::Running && _animation->currentTime() == 0)
        return 0.0;
    return _animation->currentValue().toDouble();
}

void SlideReveal::setOpen(bool open) {
    _open = open;
    if (_animation->duration() == 0) {
        follow();
        return;
    }
    const auto direction = open ? QAbstractAnimation::Forward : QAbstractAnimation::Backward;
    if (_animation->state() == QAbstractAnimation::Running) {
        // Turns back from where it stands.
        _animation->setDirection(direction);
        return;
    }
    // Read before start(), which resets the time to where the direction begins, and put back
    // afterwards. With a duration of 200, opening from closed has 0 against a target of 200 and
    // runs; opening again finds 200 and only refreshes the geometry.
    const int stood = _animation->currentTime();
    const int target = open ? _animation->duration() : 0;
    if (stood == target) {
        follow();
        return;
    }
    _animation->setDirection(direction);
    _animation->start();
    _animation->setCurrentTime(stood);
}

QSize SlideReveal::sizeHint() const {
    const QSize full = _child->sizeHint();
    return QSize(full.width(), qRound(full.height() * progress()));
}

QSize SlideReveal::minimumSizeHint() const {
    return QSize(_child->minimumSizeHint().width(), sizeHint().height());
}

void SlideReveal::resizeEvent(QResizeEvent *) {
    // A new width can change the height of a child whose text wraps.
    follow();
}

bool SlideReveal::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _child && event->type() == QEvent::LayoutRequest)
        follow();
    return QWidget::eventFilter(watched, event);
}

void SlideReveal::follow() {
    const int full =
        _child->hasHeightForWidth() ? _child->heightForWidth(width()) : _child->sizeHint().height();
    // The child keeps its whole height, aligned to the top; this widget
    // shows only the uncovered part of it.
    _child->setGeometry(0, 0, width(), full);
    // Hidden when fully closed, so that nothing inside it can take the keyboard focus.
    _child->setVisible(progress() > 0.0);
    // A child 200 high at progress 0.25 gives 50.
    setFixedHeight(qRound(full * progress()));
    updateGeometry();
}
