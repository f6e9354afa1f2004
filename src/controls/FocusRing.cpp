#include "controls/FocusRing.h"

#include "colors/ThemeColors.h"
#include "colors/ThemeStyleSheet.h"
#include "navigation/DialogRoute.h"
#include "navigation/OverlayLayer.h"
#include "navigation/RootNavigator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyleOptionViewItem>
#include <QToolButton>

#include <algorithm>

namespace {

QPointer<FocusRing> &theRing() {
    static QPointer<FocusRing> ring;
    return ring;
}

// An item view rings its current row itself; a control standing on its
// rows (a bar pinned over them) is no row, and gets the ring.
bool ringsItsRows(const QWidget *widget) {
    return qobject_cast<const QAbstractItemView *>(widget);
}

// A label whose links take the focus one by one: the style rings the link.
bool holdsLinks(const QWidget *widget) {
    const auto *label = qobject_cast<const QLabel *>(widget);
    return label && (label->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
}

// The dialog that holds the widget: its route in the dialog layer, or a
// dialog window; null outside dialogs.
const QWidget *dialogOf(const QWidget *widget) {
    const RootNavigator *navigator = RootNavigator::main();
    const QWidget *layer = navigator ? navigator->dialogLayer() : nullptr;
    for (const QWidget *at = widget; at; at = at->parentWidget())
        if (at == layer || (layer && at->parentWidget() == layer) ||
            qobject_cast<const QDialog *>(at))
            return at;
    return nullptr;
}

// The corner radius the control is drawn with.
qreal cornerRadius(const QWidget *control) {
    bool given = false;
    const qreal own = control->property(FocusRing::cornerRadiusProperty).toReal(&given);
    if (given)
        return own;
    // A control styled on its own carries its corners in its style sheet.
    static const QRegularExpression sheetRadius(
        QStringLiteral(R"(border-radius\s*:\s*(\d+(?:\.\d+)?)px)"));
    if (const QRegularExpressionMatch found = sheetRadius.match(control->styleSheet());
        found.hasMatch())
        return found.captured(1).toDouble();
    // Icon buttons are round; push buttons as the application's style sheet
    // draws them.
    if (qobject_cast<const QToolButton *>(control))
        return qMax(control->width(), control->height());
    if (qobject_cast<const QPushButton *>(control))
        return control->property(ThemeStyleSheet::variantProperty).toString() ==
                       QLatin1String(ThemeStyleSheet::chip)
                   ? ThemeStyleSheet::chipRadius
                   : ThemeStyleSheet::buttonRadius;
    return 4.0;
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
    qreal radius = 0;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeColors colors = ThemeColors::current();
        painter.setBrush(Qt::NoBrush);
        // Inside the ring, a line in the page's own colour: where the ring
        // meets a filled control (a blue button, a red row, or its edge
        // where the parent leaves no room round it) that line stands out
        // from the control's colour as the ring alone would not.
        const qreal inner = FocusRing::width + FocusRing::haloWidth / 2.0;
        const QRectF halo = QRectF(rect()).adjusted(inner, inner, -inner, -inner);
        const qreal haloCorner =
            qMax(0.0, qMin(radius - FocusRing::width, qMin(halo.height(), halo.width()) / 2.0));
        painter.setPen(QPen(colors.theme().scheme.surface, FocusRing::haloWidth));
        painter.drawRoundedRect(halo, haloCorner, haloCorner);
        const qreal half = FocusRing::width / 2.0;
        const QRectF ring = QRectF(rect()).adjusted(half, half, -half, -half);
        const qreal corner = qMin(radius, qMin(ring.height(), ring.width()) / 2.0);
        painter.setPen(QPen(colors.focusRingColor(), FocusRing::width));
        painter.drawRoundedRect(ring, corner, corner);
    }
};

// Whether the widget is what a scroll area scrolls, or the viewport it
// scrolls in: a ring placed beyond it would not follow the scrolling.
bool scrolledContentOrViewport(const QWidget *widget) {
    const QWidget *viewport = widget;
    for (int up = 0; up < 2 && viewport; ++up, viewport = viewport->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(viewport->parentWidget());
        if (area && area->viewport() == viewport)
            return true;
    }
    return false;
}

// The widget the ring stands in: the nearest of the shape's parents with
// room for all of it, so that none of it is drawn on the control (an
// editor fills the widgets that wrap it into a field, and a ring on its
// edge would run over its text). It goes no further than the window, the
// dialog and the scrolled content the control is in; where none of those
// has room, the ring stands in the shape's own parent, on the control's
// edge where it has no room.
QWidget *ringHolder(QWidget *shape, const QRect &area) {
    const int margin = FocusRing::margin;
    const QWidget *dialog = dialogOf(shape);
    for (QWidget *at = shape->parentWidget(); at; at = at->parentWidget()) {
        const QRect ring = QRect(shape->mapTo(at, area.topLeft()), area.size())
                               .adjusted(-margin, -margin, margin, margin);
        if (at->rect().contains(ring))
            return at;
        if (at->isWindow() || at == dialog || scrolledContentOrViewport(at))
            break;
    }
    return shape->parentWidget();
}

// Scrolls every scroll area the control stands in, the innermost first,
// until the control is in view: a Tab stop is never off screen, on whatever
// page or dialog, however it came there (Tab from the drawer into a page's
// last row, a list laid out anew in the other direction).
void bringIntoView(QWidget *control) {
    for (QWidget *at = control->parentWidget(); at; at = at->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(at);
        if (area && area->widget() && area->widget()->isAncestorOf(control))
            area->ensureWidgetVisible(control, FocusRing::margin + 16, FocusRing::margin + 16);
    }
}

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

namespace {

// Home and End in any menu go to its first and last entry that can be
// chosen; true when the key was one of them.
bool moveInMenu(QObject *receiver, const QKeyEvent &key) {
    auto *menu = qobject_cast<QMenu *>(receiver);
    if (!menu || (key.key() != Qt::Key_Home && key.key() != Qt::Key_End) ||
        (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QList<QAction *> entries = menu->actions();
    if (key.key() == Qt::Key_End)
        std::reverse(entries.begin(), entries.end());
    for (QAction *entry : entries) {
        if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator()) {
            menu->setActiveAction(entry);
            break;
        }
    }
    return true;
}

// Gives a view that takes the focus a current row to ring and act on.
class CurrentRowOnFocus : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *view = qobject_cast<QAbstractItemView *>(watched);
        if (view && event->type() == QEvent::FocusIn && view->model() &&
            !view->currentIndex().isValid() && view->model()->rowCount(view->rootIndex()) > 0)
            view->selectionModel()->setCurrentIndex(view->model()->index(0, 0, view->rootIndex()),
                                                    QItemSelectionModel::NoUpdate);
        return false;
    }
};

} // namespace

void FocusRing::ringRows(QAbstractItemView *view) {
    view->setFocusPolicy(Qt::StrongFocus);
    view->installEventFilter(new CurrentRowOnFocus(view));
}

void FocusRing::paintRowRing(QPainter *painter, const QStyleOptionViewItem &option) {
    if (!(option.state & QStyle::State_HasFocus))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(ThemeColors::current().focusRingColor(), width));
    painter->setBrush(Qt::NoBrush);
    // Clear of the row's sides by the room a control's ring has: a list
    // that runs to the window's or a column's edge would otherwise put the
    // ring on that edge, where it reads as cut off.
    const qreal side = margin + width / 2.0;
    const qreal half = width / 2.0;
    painter->drawRoundedRect(QRectF(option.rect).adjusted(side, half, -side, -half), 4, 4);
    painter->restore();
}

void FocusRing::setCornerRadius(QWidget *control, qreal radius) {
    control->setProperty(cornerRadiusProperty, radius);
}

void FocusRing::ringAround(QWidget *control, QWidget *tile) {
    control->setProperty(shapeProperty, QVariant::fromValue<QObject *>(tile));
}

qreal FocusRing::ringRadius(const QWidget *control) {
    // The ring's line runs this far outside the control's edge; its corners
    // are the control's, widened by as much.
    constexpr qreal gap = margin - width / 2.0;
    return qMax(0.0, cornerRadius(control)) + gap;
}

void FocusRing::follow(QWidget *now) {
    // The focus moved inside a dialog when it came from the same dialog; the
    // window or a menu giving it back to the same control changes nothing.
    if (now && now != _lastFocus) {
        const QWidget *dialog = dialogOf(now);
        _chosen.removeIf([](const QPointer<QWidget> &control) { return !control; });
        _movedInDialog = dialog && (dialog == _lastDialog || _chosen.contains(now));
        if (_movedInDialog) {
            _chosen.removeIf(
                [dialog](const QPointer<QWidget> &control) { return dialogOf(control) == dialog; });
            _chosen.append(now);
        }
        _lastFocus = now;
        _lastDialog = dialog;
    }
    _target = now;
    place();
}

void FocusRing::place() {
    QWidget *target = _target;
    // The ring goes round the control's shape: the control itself, or the
    // tile it stands for.
    QWidget *shape = target;
    if (target) {
        auto *given = qobject_cast<QWidget *>(target->property(shapeProperty).value<QObject *>());
        if (given && given->isAncestorOf(target))
            shape = given;
    }
    // Its showing, moving and resizing place the ring again, as do those
    // of the widgets between it and the one the ring stands in (below).
    _placedIn = {QPointer<QWidget>(shape)};
    QWidget *parent = shape ? shape->parentWidget() : nullptr;
    // A container that holds the focus only for Tab to go on from (a new
    // page with nothing to focus yet) gets no ring.
    // A dialog whose content takes no Tab holds the focus on its route, for
    // its keys: that is no control either. A label with links holds the
    // focus only for them, and the style rings the link that has it.
    if (!_keyboard || !target || !parent || shape->isWindow() || !target->isVisible() ||
        target->focusPolicy() == Qt::NoFocus || ringsItsRows(target) ||
        qobject_cast<const DialogRoute *>(target) || holdsLinks(target)) {
        if (_frame)
            _frame->hide();
        return;
    }
    // The part of the control the ring goes round: all of it, or the part
    // it names.
    QRect area(QPoint(), shape->size());
    if (shape == target) {
        const QRect part = target->property(areaProperty).toRect();
        if (!part.isEmpty())
            area = part;
    }
    QWidget *holder = ringHolder(shape, area);
    // The holder's own moves carry the ring along (a scrolled page's among
    // them, which must not bring the control back into view).
    for (QWidget *at = shape->parentWidget(); at && at != holder; at = at->parentWidget())
        _placedIn.append(at);
    if (!_frame)
        _frame = new RingFrame(holder);
    else if (_frame->parentWidget() != holder)
        _frame->setParent(holder);
    static_cast<RingFrame *>(_frame.data())->radius = ringRadius(shape);
    // Around the control where the holder leaves room, on its edge where not.
    const QRect around = QRect(shape->mapTo(holder, area.topLeft()), area.size())
                             .adjusted(-margin, -margin, margin, margin)
                             .intersected(holder->rect());
    bringIntoView(shape);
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
        if (pressFocusedButton(watched, *static_cast<QKeyEvent *>(event)) ||
            moveInMenu(watched, *static_cast<QKeyEvent *>(event)))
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
        if (watched == _target.data() ||
            std::any_of(_placedIn.cbegin(), _placedIn.cend(),
                        [watched](const QPointer<QWidget> &at) { return at.data() == watched; }))
            place();
        break;
    default:
        break;
    }
    return false;
}

bool FocusRing::isPressKey(const QKeyEvent &key) {
    const int pressed = key.key();
    return !key.isAutoRepeat() && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
           (pressed == Qt::Key_Space || pressed == Qt::Key_Return || pressed == Qt::Key_Enter);
}

bool FocusRing::pressFocusedButton(const QObject *receiver, const QKeyEvent &key) {
    if (key.type() != QEvent::KeyPress ||
        (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter))
        return false;
    const bool keypad = key.modifiers() & Qt::KeypadModifier;
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key.isAutoRepeat())
        return false;
    // Only a key sent to the button itself: one sent to another control
    // (a field's Enter) is that control's, whatever holds the focus.
    auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    if (!button || receiver != button || !button->isEnabled() || !button->isVisible())
        return false;
    // Check boxes and radio buttons toggle with Space only; a push button
    // that takes Enter itself (a dialog's default) keeps it.
    if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
        return false;
    if (auto *push = qobject_cast<QPushButton *>(button);
        push && (push->autoDefault() || push->isDefault()))
        return false;
    // In a dialog, only the main Enter, and only once the focus has moved
    // inside it: where the dialog put the focus when it opened is no choice
    // the person made. Its ringed Cancel ("Keep editing"), an Ok that only
    // closes it and its app bar's back arrow change nothing (an edit's back
    // arrow asks first), so Enter presses them wherever the focus came from.
    const QWidget *holder = button->parentWidget();
    const bool changesNothing =
        button->objectName() == QStringLiteral("dialog-cancel") ||
        (holder && holder->objectName() == QStringLiteral("app-bar:back")) ||
        button->property(changesNothingProperty).toBool();
    if (dialogOf(button) &&
        (keypad || (!changesNothing && (!_movedInDialog || button != _lastFocus))))
        return false;
    button->animateClick();
    return true;
}
