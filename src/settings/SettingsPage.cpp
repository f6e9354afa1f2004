#include "settings/SettingsPage.h"

#include "controls/PagePadding.h"
#include "controls/TabOrder.h"
#include "settings/ChoiceSetting.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A page holding a choice list is entered at its chosen row: the page
// shown gives the focus to the control it last asked for, so the chosen row
// asks for it as the page shows, and the focus goes straight back to where
// it was (the drawer that opened the page keeps it). A page that already
// has a control of its own to return to keeps that one.
class EnterAtTheChosenRow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Show || event->spontaneous())
            return false;
        auto *page = static_cast<QWidget *>(watched);
        if (page->focusWidget())
            return false;
        for (ChoiceSetting *row : page->findChildren<ChoiceSetting *>()) {
            if (!row->isSelected() || !row->isVisibleTo(page))
                continue;
            const QPointer<QWidget> holder = QApplication::focusWidget();
            row->setFocus(Qt::OtherFocusReason);
            // A holder no longer shown (the content the page replaces, a
            // language ago) has nothing to keep.
            if (holder && holder != row && holder->isVisible())
                holder->setFocus(Qt::OtherFocusReason);
            break;
        }
        return false;
    }
};

} // namespace

QVBoxLayout *SettingsPage::column(QWidget *page) {
    page->installEventFilter(new EnterAtTheChosenRow(page));
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PagePadding(inner));
    layout->addStretch(1);
    return column;
}

void SettingsPage::replace(QVBoxLayout *column, QWidget *&current, QWidget *next) {
    QWidget *focus = QApplication::focusWidget();
    const bool focused = current && focus && current->isAncestorOf(focus);
    // The content joins the end of the window's focus chain; it takes the
    // old content's place in it instead, after the stop before its first.
    const QList<QWidget *> oldStops =
        current ? TabOrder::stopsIn(current, current) : QList<QWidget *>();
    QWidget *before = oldStops.isEmpty() ? nullptr : oldStops.first()->previousInFocusChain();
    while (before && before != oldStops.first() &&
           (current->isAncestorOf(before) || !(before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
    column->addWidget(next);
    if (before && before != oldStops.first())
        TabOrder::chain(QList<QWidget *>{before} + TabOrder::stopsIn(next, next));
    if (focused) {
        // Shown now, so that the focus moves before the old content hides
        // and would hand it on to the next control of the window.
        next->show();
        QWidget *same = focus->objectName().isEmpty()
                            ? nullptr
                            : next->findChild<QWidget *>(focus->objectName());
        if (!same || !(same->focusPolicy() & Qt::TabFocus) || !same->isEnabled()) {
            const QList<QWidget *> stops = TabOrder::stopsIn(next, next);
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
