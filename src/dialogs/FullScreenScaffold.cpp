/*
 * Stacks an app bar, room for banners and the body into an opaque page, and has DialogFrame put
 * the shared layers around it. Escape is handled here: a callback set by the owner comes first,
 * and otherwise the press is passed on as a click of the app bar's back button, so both ways out
 * run the same code.
 */
#include "dialogs/FullScreenScaffold.h"

#include "controls/DialogAppBar.h"
#include "controls/Messenger.h"
#include "dialogs/DialogFrame.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QVBoxLayout>

FullScreenScaffold::FullScreenScaffold(QWidget *body, DialogAppBar *appBar,
                                       std::function<void()> onConfirm,
                                       std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent), _appBar(appBar) {
    setObjectName(QStringLiteral("full-screen-scaffold"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("dialog-page"));
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(appBar);
    // A banner of the dialog (a wrong password) pushes the body down rather
    // than covering what stands at its top.
    column->addWidget(new BannerRoom);
    // Only the body stretches, so it gives up the height that a banner takes.
    column->addWidget(body, 1);
    // Always asks for the inactivity monitor, which is still left out while no account is signed
    // in.
    _messenger = DialogFrame::wrap(this, page, true, std::move(onConfirm), std::move(onCancel));
}

void FullScreenScaffold::keyPressEvent(QKeyEvent *event) {
    // Repeats of a held Escape are not acted on, so one long press cannot leave more than one
    // step.
    if (event->key() != Qt::Key_Escape || event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (_onEscape) {
        _onEscape();
        return;
    }
    // Looked up at each press by its object name, so renaming the button would cut it off from
    // Escape.
    auto *back = _appBar->findChild<QAbstractButton *>(QStringLiteral("back"));
    // With the button hidden or disabled Escape does nothing, though the key still counts as
    // handled.
    if (back && back->isVisible() && back->isEnabled())
        back->click();
}
