#include "navigation/PageStack.h"

#include "navigation/RetiredWidget.h"

#include <QStackedLayout>

PageStack::PageStack(QWidget *parent) : QWidget(parent), _layout(new QStackedLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
}

QWidget *PageStack::page(const QString &key) const {
    const qsizetype index = _keys.indexOf(key);
    return index < 0 ? nullptr : _pages.at(index);
}

QWidget *PageStack::top() const {
    return _pages.isEmpty() ? nullptr : _pages.last();
}

void PageStack::setPages(const QList<Page> &pages) {
    QStringList keys;
    QList<QWidget *> widgets;
    for (const Page &wanted : pages) {
        if (keys.contains(wanted.key))
            continue; // one page per key
        QWidget *widget = page(wanted.key);
        if (!widget) {
            widget = wanted.build ? wanted.build(this) : nullptr;
            if (!widget)
                widget = new QWidget(this);
            _layout->addWidget(widget);
            emit pageBuilt(wanted.key, widget);
        }
        keys.append(wanted.key);
        widgets.append(widget);
    }
    for (QWidget *old : std::as_const(_pages)) {
        if (!widgets.contains(old)) {
            _layout->removeWidget(old);
            retireWidget(old);
        }
    }
    _keys = std::move(keys);
    _pages = std::move(widgets);
    if (QWidget *shown = top())
        _layout->setCurrentWidget(shown);
}
