#include "controls/FocusRing.h"

#include "colors/ThemeColors.h"
#include "navigation/OverlayLayer.h"
#include "navigation/RootNavigator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

QPointer<FocusRing> &theRing() {
    static QPointer<FocusRing> ring;
    return ring;
}

bool insideItemView(const QWidget *widget) {
    for (const QWidget *at = widget; at; at = at->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(at))
            return true;
    return false;
}

bool insideDialog(const QWidget *widget) {
    const RootNavigator *navigator = RootNavigator::main();
    const QWidget *layer = navigator ? navigator->dialogLayer() : nullptr;
    for (const QWidget *at = widget; at; at = at->parentWidget())
        if (at == layer || qobject_cast<const QDialog *>(at))
            return true;
    return false;
}

bool isRound(const QWidget *target) {
    return qobject_cast<const QAbstractButton *>(target) &&
           !qobject_cast<const QCheckBox *>(target) && !qobject_cast<const QRadioButton *>(target);
}

// The ring's widget: paints the ring along its edges and lets every press
// through.
class RingFrame : public QWidget {
public:
    explicit RingFrame(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("focus-ring"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    bool round = false;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ThemeColors::current().focusRingColor(), FocusRing::width));
        painter.setBrush(Qt::NoBrush);
        const qreal half = FocusRing::width / 2.0;
        const QRectF ring = QRectF(rect()).adjusted(half, half, -half, -half);
        // Round buttons and pills get a round ring, everything else a
        // slightly rounded box.
        const qreal radius = round ? qMin(ring.height(), ring.width()) / 2.0 : 4.0;
        painter.drawRoundedRect(ring, radius, radius);
    }
};

} // namespace

FocusRing::FocusRing() {
    setObjectName(QStringLiteral("focus-ring:tracker"));
}

QWidget *FocusRing::target() const {
    return _frame && _frame->isVisible() ? _target.data() : nullptr;
}

QWidget *FocusRing::frame() const {
    return _frame && _frame->isVisible() ? _frame.data() : nullptr;
}

void FocusRing::install() {
    if (theRing())
        return;
    auto *ring = new FocusRing;
    ring->setParent(qApp);
    theRing() = ring;
    qApp->installEventFilter(ring);
    connect(qApp, &QApplication::focusChanged, ring,
            [ring](QWidget *, QWidget *now) { ring->follow(now); });
    ring->follow(QApplication::focusWidget());
}

FocusRing *FocusRing::instance() {
    return theRing();
}

void FocusRing::follow(QWidget *now) {
    _target = now;
    place();
}

void FocusRing::place() {
    QWidget *target = _target;
    QWidget *parent = target ? target->parentWidget() : nullptr;
    // A container that holds the focus only for Tab to go on from (a new
    // page with nothing to focus yet) gets no ring.
    if (!_keyboard || !target || !parent || target->isWindow() || !target->isVisible() ||
        target->focusPolicy() == Qt::NoFocus || insideItemView(target)) {
        if (_frame)
            _frame->hide();
        return;
    }
    if (!_frame)
        _frame = new RingFrame(parent);
    else if (_frame->parentWidget() != parent)
        _frame->setParent(parent);
    static_cast<RingFrame *>(_frame.data())->round = isRound(target);
    // Around the control where its parent leaves room, on its edge where not.
    const QRect around =
        target->geometry().adjusted(-margin, -margin, margin, margin).intersected(parent->rect());
    _frame->setGeometry(around);
    _frame->raise();
    _frame->show();
    _frame->update();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (!_keyboard) {
            _keyboard = true;
            place();
        }
        if (pressWithEnter(watched, event))
            return true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (_keyboard) {
            _keyboard = false;
            if (_frame)
                _frame->hide();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        if (watched == _target.data())
            place();
        break;
    default:
        break;
    }
    return false;
}

bool FocusRing::pressWithEnter(QObject *watched, QEvent *event) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
        return false;
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || button != QApplication::focusWidget() || !button->isEnabled())
        return false;
    // Check boxes and radio buttons toggle with Space only; a push button
    // that takes Enter itself (a dialog's default) keeps it.
    if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
        return false;
    if (auto *push = qobject_cast<QPushButton *>(button);
        push && (push->autoDefault() || push->isDefault()))
        return false;
    if (insideDialog(button))
        return false;
    button->animateClick();
    return true;
}
