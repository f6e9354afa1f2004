#include "settings/SettingsPage.h"

#include "controls/PagePadding.h"

#include <QApplication>
#include <QVBoxLayout>

QVBoxLayout *SettingsPage::column(QWidget *page) {
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PagePadding(inner));
    layout->addStretch(1);
    return column;
}

namespace {

// The controls Tab stops at inside `content`, in its focus chain's order.
QList<QWidget *> tabStops(QWidget *content) {
    QList<QWidget *> stops;
    for (QWidget *at = content->nextInFocusChain(); at && at != content;
         at = at->nextInFocusChain())
        if (content->isAncestorOf(at) && (at->focusPolicy() & Qt::TabFocus))
            stops << at;
    return stops;
}

} // namespace

void SettingsPage::replace(QVBoxLayout *column, QWidget *&current, QWidget *next) {
    QWidget *focus = QApplication::focusWidget();
    const bool focused = current && focus && current->isAncestorOf(focus);
    // The content joins the end of the window's focus chain; it takes the
    // old content's place in it instead, after the stop before its first.
    const QList<QWidget *> oldStops = current ? tabStops(current) : QList<QWidget *>();
    QWidget *before = oldStops.isEmpty() ? nullptr : oldStops.first()->previousInFocusChain();
    while (before && before != oldStops.first() &&
           (current->isAncestorOf(before) || !(before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
    column->addWidget(next);
    if (before && before != oldStops.first()) {
        for (QWidget *stop : tabStops(next)) {
            QWidget::setTabOrder(before, stop);
            before = stop;
        }
    }
    if (focused) {
        // Shown now, so that the focus moves before the old content hides
        // and would hand it on to the next control of the window.
        next->show();
        QWidget *same = focus->objectName().isEmpty()
                            ? nullptr
                            : next->findChild<QWidget *>(focus->objectName());
        if (!same || !(same->focusPolicy() & Qt::TabFocus) || !same->isEnabled()) {
            const QList<QWidget *> stops = tabStops(next);
            same = stops.isEmpty() ? nullptr : stops.first();
        }
        if (same)
            same->setFocus(Qt::OtherFocusReason);
    }
    if (current) {
        current->hide();
        current->setParent(nullptr);
        current->deleteLater();
    }
    current = next;
}
