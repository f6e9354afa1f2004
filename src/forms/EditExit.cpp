/*
 * Decides whether an edit page may be left and carries out the leaving on Escape. An edit is open
 * while its page exists and _left is unset; mayLeave() asks about unsaved changes and records the
 * answer there, and escape() runs the leave callback after a yes. Both wait on a dialog, during
 * which the page and this object can disappear, so they check guarded pointers afterwards.
 */
#include "forms/EditExit.h"

#include "forms/UnsavedChanges.h"
#include "navigation/PageStack.h"

#include <QApplication>

EditExit::EditExit(QWidget *page, std::function<void()> leave)
    : QObject(page), _page(page), _leave(std::move(leave)) {
    setObjectName(QStringLiteral("edit-exit"));
}

EditExit *EditExit::shownIn(const QWidget *root) {
    if (!root)
        return nullptr;
    for (EditExit *exit : root->findChildren<EditExit *>())
        if (exit->_page && exit->_page->isVisible() && exit->isOpen())
            return exit;
    return nullptr;
}

bool EditExit::isOpen() const {
    return _page && !_left;
}

bool EditExit::needsAsking() const {
    return isOpen() && hasUnsavedChanges(_page);
}

QCoro::Task<bool> EditExit::mayLeave() {
    QPointer<EditExit> self(this);
    if (!needsAsking()) {
        _left = isOpen();
        co_return true;
    }
    QPointer<QWidget> page = _page;
    // Where the person was in the form, even when a click elsewhere (the
    // drawer, the list) took the focus away.
    QPointer<QWidget> within = page->focusWidget();
    const bool discard = co_await mayDiscardChanges(page);
    // With the page or this object gone there is no state to record and no focus to restore; the
    // answer still goes to the caller.
    if (!self || !page)
        co_return discard;
    _left = discard;
    if (!discard) {
        QWidget *focus = QApplication::focusWidget();
        // Focus that is already inside the page is left where it is.
        if (!focus || !page->isAncestorOf(focus)) {
            if (within && page->isAncestorOf(within) && within->isVisible())
                within->setFocus(Qt::OtherFocusReason);
            else
                PageStack::focusContent(page);
        }
    }
    co_return discard;
}

QCoro::Task<void> EditExit::escape() {
    QPointer<EditExit> self(this);
    // mayLeave() answers true for a closed edit too, so without this check a further Escape would
    // run _leave again.
    if (!isOpen())
        co_return;
    const bool leave = co_await mayLeave();
    if (!self || !leave)
        co_return;
    _leave();
}
