#include "navigation/PageStack.h"

#include "navigation/RetiredWidget.h"

#include <QApplication>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>

namespace {

bool isChrome(const QWidget *widget, const QWidget *page) {
    for (const QWidget *at = widget; at && at != page; at = at->parentWidget())
        if (at->property(PageStack::chromeProperty).toBool())
            return true;
    return false;
}

} // namespace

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
    // Hiding the page that had the focus hands it to whatever comes next in
    // the window (the drawer's list as well); the new page takes it back below.
    const QPointer<QWidget> hadFocus = QApplication::focusWidget();
    const bool focusWasHere = hadFocus && isAncestorOf(hadFocus);
    // Removing the page shown makes the layout show another by itself.
    const QPointer<QWidget> wasShown = _layout->currentWidget();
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
    QWidget *shown = top();
    if (!shown)
        return;
    const bool changed = wasShown != shown;
    // What the page asked to focus while it was built or last had the focus.
    QPointer<QWidget> wanted = shown->focusWidget();
    _layout->setCurrentWidget(shown);
    if (!changed || !shown->isVisible())
        return;
    // The stacked layout hands the focus of the page that went to the new
    // page's first control, its app bar's; the content is where one reads on.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != window())
        focus = window()->focusWidget();
    if (!focus || !focus->isVisible() || (focusWasHere && !shown->isAncestorOf(focus)) ||
        (shown->isAncestorOf(focus) && isChrome(focus, shown)))
        focusContent(shown, wanted);
}

QWidget *PageStack::heldFocus(const QWidget *context) {
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    return context ? context->window()->focusWidget() : nullptr;
}

bool PageStack::waitsForContent(const QWidget *holder, const QWidget *old) {
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return holder->isVisible();
    if (old && (focus == old || old->isAncestorOf(focus)))
        return true;
    return (focus == holder || focus->isAncestorOf(holder)) &&
           !(focus->focusPolicy() & Qt::TabFocus);
}

void PageStack::focusContentWhenShown(QWidget *page) {
    QTimer::singleShot(0, page, [page] {
        // A navigator stands for the page on its top by then: it may be
        // filled after the content around it was built.
        QWidget *target = page;
        if (auto *stack = qobject_cast<PageStack *>(page); stack && stack->top())
            target = stack->top();
        if (target->isVisible())
            focusContent(target, target->focusWidget());
    });
}

void PageStack::focusContent(QWidget *page, QWidget *wanted) {
    if (wanted && wanted != page && page->isAncestorOf(wanted) && wanted->isVisibleTo(page) &&
        wanted->isEnabled() && wanted->focusPolicy() != Qt::NoFocus) {
        wanted->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget *at = page->nextInFocusChain(); at && at != page; at = at->nextInFocusChain()) {
        if (!page->isAncestorOf(at))
            continue;
        if ((at->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || at->focusProxy() ||
            !at->isVisibleTo(page) || !at->isEnabled() || isChrome(at, page))
            continue;
        at->setFocus(Qt::OtherFocusReason);
        return;
    }
    page->setFocus(Qt::OtherFocusReason);
}
