#include "shell/FocusReturn.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTimer>

void returnFocusLater(QWidget *page, QPointer<QWidget> control) {
    if (!control)
        return;
    QTimer::singleShot(0, page, [page, control] {
        QWidget *now = QApplication::focusWidget();
        if (!control || !control->isVisible() || !control->isEnabled() ||
            (now && !page->isAncestorOf(now)))
            return;
        control->setFocus(Qt::OtherFocusReason);
        if (auto *view = qobject_cast<QAbstractItemView *>(control.data());
            view && view->currentIndex().isValid())
            view->scrollTo(view->currentIndex());
    });
}
