#include "dialogs/HostedDialog.h"

#include "dialogs/AppDialog.h"
#include "dialogs/DialogScaffold.h"

#include <QVBoxLayout>

QWidget *hostedDialogFrame(QWidget *body, std::function<void()> cancel) {
    AppDialog::Options options;
    options.contentPadding = QMargins();
    auto *dialog = new AppDialog(body, options);
    auto *frame = new QWidget;
    frame->setAttribute(Qt::WA_NoSystemBackground);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    // A tap outside and Escape ask the body to cancel instead of closing
    // the route, so the body alone decides when it may go. The frame has no
    // key actions of its own: Enter reaches the focused control (a field
    // submits its form), and never presses a confirmation's button by itself.
    auto *scaffold = new DialogScaffold(dialog, {true, true, {}, {}});
    scaffold->setOnDismiss(std::move(cancel));
    layout->addWidget(scaffold);
    return frame;
}
