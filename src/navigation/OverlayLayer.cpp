#include "navigation/OverlayLayer.h"

#include "navigation/RetiredWidget.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>

OverlayLayer::OverlayLayer(bool modal, Placement placement, QWidget *parent)
    : QWidget(parent), _modal(modal), _placement(placement) {
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

QWidget *OverlayLayer::top() const {
    return _entries.isEmpty() ? nullptr : _entries.last().widget;
}

void OverlayLayer::push(QWidget *entry, Closed closed) {
    entry->setParent(this);
    entry->installEventFilter(this);
    _entries.append({entry, std::move(closed)});
    place(entry);
    entry->show();
    entry->raise();
    refresh();
}

bool OverlayLayer::pop(const std::any &result) {
    if (_entries.isEmpty())
        return false;
    Entry entry = _entries.takeLast();
    entry.widget->removeEventFilter(this);
    retireWidget(entry.widget);
    refresh();
    if (entry.closed)
        entry.closed(result);
    return true;
}

void OverlayLayer::popAll() {
    while (pop()) {
    }
}

bool OverlayLayer::remove(QWidget *entry) {
    for (qsizetype i = 0; i < _entries.size(); ++i) {
        if (_entries.at(i).widget == entry) {
            Entry removed = _entries.takeAt(i);
            removed.widget->removeEventFilter(this);
            retireWidget(removed.widget);
            refresh();
            return true;
        }
    }
    return false;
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
        const int x = layoutDirection() == Qt::RightToLeft ? area.right() - width + 1 : 0;
        entry->setGeometry(x, 0, width, area.height());
        break;
    }
    case Placement::own:
        break;
    }
}

void OverlayLayer::refresh() {
    setVisible(!_entries.isEmpty());
    if (_entries.isEmpty())
        return;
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
    setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
}

void OverlayLayer::paintEvent(QPaintEvent *) {
    if (!_modal)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 0x80));
}

void OverlayLayer::resizeEvent(QResizeEvent *) {
    for (const Entry &entry : std::as_const(_entries))
        place(entry.widget);
    refresh();
}

bool OverlayLayer::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (!_modal && watched->isWidgetType())
            refresh();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
