/*
 * Centres a dialog on a transparent page, has DialogFrame put the shared layers around it, and
 * turns taps outside the dialog into a dismissal. A tap is a left press followed by a release
 * inside the scaffold. The dismissal goes first to the callback set by the dialog's owner, and
 * only without one does the route close.
 */
#include "dialogs/DialogScaffold.h"
#include "controls/AutoLockMonitor.h"

#include "dialogs/AppDialog.h"
#include "dialogs/DialogFrame.h"
#include "navigation/DialogRoute.h"

#include <QGridLayout>
#include <QMouseEvent>

DialogScaffold::DialogScaffold(AppDialog *dialog, Options options, QWidget *parent)
    : QWidget(parent), _dialog(dialog), _dismissible(options.dismissible) {
    setObjectName(QStringLiteral("dialog-scaffold"));
    setAttribute(Qt::WA_NoSystemBackground);

    // The page: the dialog centred over the whole window, inside the
    // material insets.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("dialog-page"));
    page->setAttribute(Qt::WA_NoSystemBackground);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(40, 24, 40, 24);
    grid->addWidget(dialog, 0, 0, Qt::AlignCenter);

    _messenger = DialogFrame::wrap(this, page, options.autoLock, std::move(options.onConfirm),
                                   std::move(options.onCancel));
}

// True means that the callback has taken over, and the caller must then not close the dialog
// itself.
bool DialogScaffold::takeDismissal() {
    if (!_onDismiss)
        return false;
    _onDismiss();
    return true;
}

bool DialogScaffold::isMonitored() const {
    return findChild<AutoLockMonitor *>() != nullptr;
}

void DialogScaffold::mousePressEvent(QMouseEvent *event) {
    // Presses on the dialog itself stop there; what arrives here is outside.
    _pressed = event->button() == Qt::LeftButton;
    // Accepted, so that the press goes no further up to the widgets behind.
    event->accept();
}

void DialogScaffold::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    // A left press at the edge dragged out of the scaffold and released there is no tap, so it
    // closes nothing.
    const bool tapped = _pressed && rect().contains(event->position().toPoint());
    _pressed = false;
    // The flag is tested before the callback, so a dialog that is not dismissible never runs it
    // from here.
    if (tapped && _dismissible && !takeDismissal())
        DialogRoute::closeFrom(this);
}
