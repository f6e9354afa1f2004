/*
 * Stacks widgets above other content and keeps visibility, dimming and press handling in step with
 * the entries held. push() and pop() work at the end of _entries, remove() at any position, and
 * each change ends in refresh(), which settles visibility, the first entry's scrim and the mask.
 * In a layer that is not modal, the event filter on the entries calls refresh() again when one of
 * them moves or changes size or visibility.
 */
#include "navigation/OverlayLayer.h"

#include "navigation/RetiredWidget.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>

#include <utility>

namespace {
// Dims the entries below a further entry of a modal layer.
class EntryScrim : public QWidget {
public:
    explicit EntryScrim(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("overlay:scrim"));
        // Without a system background the translucent fill blends with what lies below.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(OverlayLayer::scrimColor));
    }
};
} // namespace

OverlayLayer::OverlayLayer(bool modal, Placement placement, QWidget *parent)
    : QWidget(parent), _modal(modal), _placement(placement) {
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

QWidget *OverlayLayer::top() const {
    return _entries.isEmpty() ? nullptr : _entries.last().widget;
}

void OverlayLayer::push(QWidget *entry, Closed closed) {
    QWidget *scrim = nullptr;
    if (_modal && !_entries.isEmpty()) {
        scrim = new EntryScrim(this);
        scrim->setGeometry(rect());
        scrim->show();
        scrim->raise();
    }
    // Reparenting hides a widget, hence the explicit show() after it has been placed.
    entry->setParent(this);
    entry->installEventFilter(this);
    _entries.append({entry, std::move(closed), scrim});
    place(entry);
    entry->show();
    entry->raise();
    refresh();
}

bool OverlayLayer::pop(const std::any &result) {
    if (_entries.isEmpty())
        return false;
    // The entry leaves the list before its callback runs, so closed may push or pop on this layer
    // and finds it already up to date.
    Entry entry = _entries.takeLast();
    retire(entry);
    refresh();
    if (entry.closed)
        entry.closed(result);
    return true;
}

void OverlayLayer::popAll() {
    // Entries that a closed callback pushes meanwhile are popped too; the loop ends only when the
    // layer is empty.
    while (pop()) {
    }
}

bool OverlayLayer::remove(QWidget *entry) {
    for (qsizetype i = 0; i < _entries.size(); ++i) {
        if (_entries.at(i).widget == entry) {
            // The closed callback is dropped unused, unlike in pop().
            Entry removed = _entries.takeAt(i);
            retire(removed);
            refresh();
            return true;
        }
    }
    return false;
}

void OverlayLayer::retire(Entry &entry) {
    // The filter goes first, so that later events of the outgoing widget no longer reach this
    // layer.
    entry.widget->removeEventFilter(this);
    retireWidget(entry.widget);
    retireWidget(entry.scrim);
}

bool OverlayLayer::holds(const QWidget *entry) const {
    for (const Entry &held : _entries) {
        if (held.widget == entry)
            return true;
    }
    return false;
}

void OverlayLayer::place(QWidget *entry) {
    const QRect area = rect();
    switch (_placement) {
    case Placement::fill:
        entry->setGeometry(area);
        break;
    case Placement::center: {
        const QSize size = entry->sizeHint().boundedTo(area.size());
        QRect box(QPoint(), size);
        box.moveCenter(area.center());
        entry->setGeometry(box);
        break;
    }
    case Placement::start: {
        const int width = qMin(entry->sizeHint().width(), area.width());
        // QRect::right() is left + width - 1, hence the + 1: in an area 800 wide, an entry 300
        // wide starts at 799 - 300 + 1 = 500.
        const int x = layoutDirection() == Qt::RightToLeft ? area.right() - width + 1 : 0;
        entry->setGeometry(x, 0, width, area.height());
        break;
    }
    // The entry sets its own geometry, and the layer leaves it alone on resize too.
    case Placement::own:
        break;
    }
}

void OverlayLayer::refresh() {
    // This must precede the mask: a child's isVisible() is false while the layer is hidden, so the
    // region would miss it.
    setVisible(!_entries.isEmpty());
    if (_entries.isEmpty())
        return;
    // The first entry is dimmed by the layer itself, also when the one
    // below it went.
    retireWidget(std::exchange(_entries.first().scrim, nullptr));
    if (_modal) {
        clearMask();
        return;
    }
    // Only the entries take presses; the rest of the layer lets them through.
    QRegion region;
    for (const Entry &entry : std::as_const(_entries)) {
        if (entry.widget->isVisible())
            region += entry.widget->geometry();
    }
    // Qt treats an empty mask as no mask, which would let the layer take presses everywhere; a
    // single pixel avoids that.
    setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
}

void OverlayLayer::paintEvent(QPaintEvent *) {
    if (!_modal)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(scrimColor));
}

void OverlayLayer::resizeEvent(QResizeEvent *) {
    for (const Entry &entry : std::as_const(_entries)) {
        if (entry.scrim)
            entry.scrim->setGeometry(rect());
        place(entry.widget);
    }
    // Placing may have moved entries, so the mask is computed from their new geometry.
    refresh();
}

bool OverlayLayer::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // The mask is built from entry geometry and visibility and would go stale otherwise; a
        // modal layer has none.
        if (!_modal && watched->isWidgetType())
            refresh();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
