/*
 * Places one banner and one toast on an overlay layer and keeps them in place as the layer changes
 * size. place() computes both geometries; for the banner it reads the app bars and BannerRoom
 * widgets of the pages beside the layer and sets the rooms' heights through makeRoom. Showing
 * either message first removes its predecessor. A toast with a focusable control also puts an
 * event filter on the application, through which Tab is led to that control and back, with the
 * origin of the focus remembered until the toast goes.
 */
#include "controls/Messenger.h"

#include "controls/AppBarFrame.h"
#include "controls/FocusRing.h"
#include "navigation/OverlayLayer.h"
#include "navigation/RootNavigator.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include <limits>
#include <utility>

namespace {
constexpr int toastMargin = 16;
// On a layer 1000 wide the toast is 560 wide at x 220; on one 400 wide it is 400 - 32 = 368 wide
// at x 16.
constexpr int toastMaxWidth = 560;
} // namespace

BannerRoom::BannerRoom(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("banner-room"));
    setFixedHeight(0);
}

// The layer is the parent, so the messenger dies with it and forLayer can find it again among the
// layer's direct children.
Messenger::Messenger(OverlayLayer *layer) : QObject(layer), _layer(layer) {
    setObjectName(QStringLiteral("messenger"));
    _toastTimer.setSingleShot(true);
    _toastTimer.setInterval(toastTime);
    connect(&_toastTimer, &QTimer::timeout, this, &Messenger::removeToast);
    connect(qApp, &QApplication::focusChanged, this, &Messenger::toastFocusChanged);
    layer->installEventFilter(this);
}

Messenger *Messenger::forLayer(OverlayLayer *layer) {
    if (!layer)
        return nullptr;
    if (auto *existing = layer->findChild<Messenger *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new Messenger(layer);
}

// At each ancestor a messenger that already exists on a child layer wins; a navigator found there
// comes second and has one made if needed. The main navigator is asked only after the whole parent
// chain has given nothing, which includes a null context.
Messenger *Messenger::of(const QWidget *context) {
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        const auto layers = w->findChildren<OverlayLayer *>(QString(), Qt::FindDirectChildrenOnly);
        for (OverlayLayer *layer : layers) {
            if (auto *messenger =
                    layer->findChild<Messenger *>(QString(), Qt::FindDirectChildrenOnly))
                return messenger;
        }
        if (auto *navigator = qobject_cast<const RootNavigator *>(w))
            return forLayer(navigator->messengerLayer());
    }
    RootNavigator *main = RootNavigator::main();
    return main ? forLayer(main->messengerLayer()) : nullptr;
}

void Messenger::showBanner(QWidget *banner) {
    removeBanner();
    // Must be set before place(), which positions whatever _banner points to.
    _banner = banner;
    banner->setParent(_layer);
    place();
    _layer->push(banner);
    // Again once a page shown together with the banner has been laid out.
    QTimer::singleShot(0, this, &Messenger::place);
}

void Messenger::removeBanner() {
    if (_banner)
        _layer->remove(_banner);
    _banner = nullptr;
    // With no rooms given, each room remembered from the last placement falls back to height 0.
    makeRoom({}, 0);
}

void Messenger::showToast(QWidget *toast) {
    removeToast();
    _toast = toast;
    toast->setParent(_layer);
    place();
    _layer->push(toast);
    _toastTimer.start();
    // The application-wide filter sees the events of all widgets, so it is installed only for a
    // toast that has something for Tab to reach.
    if (toastStop())
        qApp->installEventFilter(this);
}

void Messenger::removeToast() {
    _toastTimer.stop();
    qApp->removeEventFilter(this);
    // Cleared before the focus moves: the setFocus below triggers toastFocusChanged, which would
    // otherwise see the focus leave the toast and start the timer again.
    QWidget *toast = std::exchange(_toast, nullptr);
    // The action going with the focus gives it back to where the person was.
    QWidget *focus = QApplication::focusWidget();
    if (toast && focus && toast->isAncestorOf(focus) && _toastOrigin && _toastOrigin->isVisible() &&
        _toastOrigin->isEnabled())
        _toastOrigin->setFocus(Qt::OtherFocusReason);
    _toastOrigin = nullptr;
    _toastReached = false;
    if (toast)
        _layer->remove(toast);
}

QWidget *Messenger::toastStop() const {
    if (!_toast)
        return nullptr;
    const auto parts = _toast->findChildren<QWidget *>();
    for (QWidget *part : parts) {
        // Visibility is asked relative to the toast, so a control counts even while the toast
        // itself is not on screen yet.
        if ((part->focusPolicy() & Qt::TabFocus) && part->isEnabled() && part->isVisibleTo(_toast))
            return part;
    }
    return nullptr;
}

// Three moves are handled: Tab from a control to the action, Shift+Tab from the action back to
// that control, and Tab from the action to whatever follows that control. False leaves the key to
// Qt's usual handling.
bool Messenger::tabAcrossToast(QObject *receiver, const QKeyEvent &key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool next = key.key() == Qt::Key_Tab && modifiers == Qt::NoModifier;
    // Qt reports Shift+Tab as Key_Backtab, so Shift may be among the modifiers here.
    const bool back = key.key() == Qt::Key_Backtab && (modifiers & ~Qt::ShiftModifier) == 0;
    QWidget *stop = toastStop();
    if ((!next && !back) || _tabbingOn || !stop || !stop->isVisible())
        return false;
    // Only the key as it reaches the focus (or the window without one), not
    // again on its way up to the parents.
    QWidget *focus = QApplication::focusWidget();
    auto *target = qobject_cast<QWidget *>(receiver);
    if (!target || target != (focus ? focus : target->window()) ||
        target->window() != _layer->window())
        return false;
    if (_toast->isAncestorOf(target)) {
        // From the action back to the control it follows, or on from there.
        QWidget *origin = _toastOrigin;
        // Without a usable origin, for instance when nothing had the focus before the action, Qt
        // moves the focus by itself.
        if (!origin || !origin->isVisible() || !origin->isEnabled())
            return false;
        origin->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        // Going on from A to B takes two steps: the focus returns to A, then a second Tab is sent
        // to A so that Qt's own order finds B. _tabbingOn lets that key through; without it this
        // method would lead it straight back to the action.
        if (next) {
            _tabbingOn = true;
            QKeyEvent again(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(origin, &again);
            _tabbingOn = false;
        }
        return true;
    }
    // The action stands right after the control Tab first left for it.
    if (!next || (_toastReached && (!focus || focus != _toastOrigin)))
        return false;
    // The first Tab fixes the origin, which may be null. From then on only a Tab from that same
    // control leads to the action, so the person can tab through the rest of the page undisturbed.
    _toastOrigin = focus;
    _toastReached = true;
    stop->setFocus(Qt::TabFocusReason);
    return true;
}

// A null `now`, as when the application loses the focus, also counts as leaving, and the countdown
// begins again at its full length.
void Messenger::toastFocusChanged(QWidget *before, QWidget *now) {
    if (!_toast)
        return;
    // No toast goes from under the focus: its time starts again once the
    // focus has left it.
    if (now && _toast->isAncestorOf(now))
        _toastTimer.stop();
    else if (before && _toast->isAncestorOf(before))
        _toastTimer.start();
}

void Messenger::place() {
    const QRect area = _layer->rect();
    if (_banner) {
        // Across the columns that make room for it (not over a docked
        // drawer beside them), else across the whole layer.
        const QList<BannerRoom *> rooms = shownRooms();
        int left = area.left();
        int right = area.right();
        if (!rooms.isEmpty()) {
            // Start from an inverted range so that the first room sets both ends. Rooms at x 300
            // and 700 with widths 400 and 300 give left 300 and right 999, hence a width of 700.
            left = std::numeric_limits<int>::max();
            right = std::numeric_limits<int>::min();
            for (const BannerRoom *room : rooms) {
                // Room and layer lie in different branches of the widget tree, so both are mapped
                // to their common window and subtracted.
                const int x = room->mapTo(_layer->window(), QPoint()).x() -
                              _layer->mapTo(_layer->window(), QPoint()).x();
                left = qMin(left, x);
                right = qMax(right, x + room->width() - 1);
            }
            // Rooms without width yet leave the range empty: x 0 and width 0 give right -1. The
            // banner then spans the layer.
            if (right < left) {
                left = area.left();
                right = area.right();
            }
        }
        const int width = right - left + 1;
        const int height =
            qMax(bannerHeight, _banner->hasHeightForWidth() ? _banner->heightForWidth(width)
                                                            : _banner->sizeHint().height());
        _banner->setGeometry(left, bannerTop(), width, height);
        makeRoom(rooms, height);
    }
    if (_toast) {
        const int width = qMin(area.width() - 2 * toastMargin, toastMaxWidth);
        const int height = _toast->hasHeightForWidth() ? _toast->heightForWidth(width)
                                                       : _toast->sizeHint().height();
        _toast->setGeometry((area.width() - width) / 2, area.height() - height - toastMargin,
                            qMax(0, width), height);
    }
}

// Returns the lowest edge of the visible bars that reach into the top bannerHeight pixels, in
// layer coordinates. A bar from y 0 with height 56 has its bottom at 55, so the banner starts at
// 56; a bar starting at 52 or below is ignored.
int Messenger::bannerTop() const {
    // The pages are the layer's siblings that are no layers themselves.
    QWidget *holder = _layer->parentWidget();
    if (!holder)
        return 0;
    int top = 0;
    for (QObject *child : holder->children()) {
        auto *page = qobject_cast<QWidget *>(child);
        if (!page || qobject_cast<OverlayLayer *>(page) || !page->isVisible())
            continue;
        const auto bars = page->findChildren<AppBarFrame *>();
        for (const AppBarFrame *bar : bars) {
            if (!bar->isVisible())
                continue;
            const QRect area(bar->mapTo(_layer->window(), QPoint()) -
                                 _layer->mapTo(_layer->window(), QPoint()),
                             bar->size());
            // A bar the banner would overlap at the top pushes it down.
            if (area.top() < bannerHeight && area.bottom() >= 0)
                top = qMax(top, area.bottom() + 1);
        }
    }
    return top;
}

QList<BannerRoom *> Messenger::shownRooms() const {
    QList<BannerRoom *> shown;
    if (QWidget *holder = _layer->parentWidget()) {
        for (QObject *child : holder->children()) {
            auto *page = qobject_cast<QWidget *>(child);
            if (page && !qobject_cast<OverlayLayer *>(page) && page->isVisible())
                shown += page->findChildren<BannerRoom *>();
        }
    }
    // One room per column: a page inside another's body has its room
    // below the outer one's already.
    const auto nested = [&shown](const BannerRoom *room) {
        for (const BannerRoom *outer : std::as_const(shown)) {
            if (outer != room && outer->parentWidget() && outer->parentWidget()->isAncestorOf(room))
                return true;
        }
        return false;
    };
    QList<BannerRoom *> rooms;
    for (BannerRoom *room : std::as_const(shown)) {
        if (room->isVisible() && !nested(room))
            rooms += room;
    }
    return rooms;
}

// Remembers which rooms were given height, so that a room whose page has since been hidden is
// collapsed on the next call. The pointers are guarded because a page may be destroyed in between.
void Messenger::makeRoom(const QList<BannerRoom *> &rooms, int height) {
    QList<QPointer<BannerRoom>> given;
    for (BannerRoom *room : rooms) {
        if (room->minimumHeight() != height)
            room->setFixedHeight(height);
        given += room;
    }
    for (const QPointer<BannerRoom> &room : std::as_const(_rooms)) {
        if (room && !given.contains(room))
            room->setFixedHeight(0);
    }
    _rooms = given;
}

// Serves two installations: on the layer for as long as the messenger lives, and on the
// application while a toast with a control shows. Returning true swallows the key, so the focused
// widget does not act on the same Tab again.
bool Messenger::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && watched != _layer &&
        tabAcrossToast(watched, *static_cast<QKeyEvent *>(event))) {
        // The key taken here still tells the ring that the keyboard is used.
        if (FocusRing *ring = FocusRing::instance())
            ring->eventFilter(watched, event);
        return true;
    }
    if (watched == _layer &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
        place();
    // Resizing is only observed; the layer still handles the event itself.
    return QObject::eventFilter(watched, event);
}
