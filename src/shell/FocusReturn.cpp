/*
 * Postpones the choice of focus to the event loop, then decides by where the focus stands at that
 * moment.
 */
#include "shell/FocusReturn.h"

#include "navigation/PageStack.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTimer>

void returnFocusLater(QWidget *page, QPointer<QWidget> control, QWidget *area) {
    if (!control && !area)
        return;
    // The area may be deleted before the timer fires, so it is tracked; the page needs no
    // tracking, as its deletion cancels the timer.
    const QPointer<QWidget> within = area;
    QTimer::singleShot(0, page, [page, control, within] {
        QWidget *now = QApplication::focusWidget();
        const bool lost = !now || !now->isVisible();
        if (!lost && !page->isAncestorOf(now))
            return;
        if (control && control->isVisible() && control->isEnabled()) {
            control->setFocus(Qt::OtherFocusReason);
            if (auto *view = qobject_cast<QAbstractItemView *>(control.data());
                view && view->currentIndex().isValid())
                view->scrollTo(view->currentIndex());
            return;
        }
        if (lost && within && within->isVisible())
            PageStack::focusContent(within);
    });
}
