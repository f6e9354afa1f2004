#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// The way out of an open edit or new secret, and the one question asked on
// it. A page that holds such a form attaches one; every road out (Escape
// wherever the focus is on the page, the back arrow, the search button, a
// drawer entry, another row, another route) goes through mayLeave(), which
// asks "keep editing or discard" when the form holds changes. Keeping them
// gives the focus back to the form, where the person was.
class EditExit : public QObject {
    Q_OBJECT
public:
    // `leave` takes the page out of the edit without asking (as Cancel
    // does). Once the person agreed to leave, nothing more is asked.
    EditExit(QWidget *page, std::function<void()> leave);

    // The exit of the edit shown in `root` (a visible page holding an open
    // edit), or null.
    static EditExit *shownIn(const QWidget *root);

    QWidget *page() const { return _page; }
    bool isOpen() const;
    // Whether leaving needs the question: the edit holds changes.
    bool needsAsking() const;
    // True when the edit may be left: nothing changed, or the person chose
    // to discard. Keeping returns the focus to the form.
    QCoro::Task<bool> mayLeave();
    // Escape: leaves the edit once mayLeave() agrees.
    QCoro::Task<void> escape();

private:
    QPointer<QWidget> _page;
    std::function<void()> _leave;
    bool _left = false;
};
