/*
 * Lays out a chooser's title, body and buttons, and turns clicks and keys into one finished
 * signal. The fill setting belongs before setBody() and both the fill and key settings before
 * framed(), since these read the flags once and do not follow a later change. Subclasses supply
 * choice(), which is read at the moment of submitting. Submitting and cancelling share the `_done`
 * flag, so whichever comes first decides the answer and the other then does nothing.
 */
#include "dialogs/ChooserFrame.h"

#include "colors/Theme.h"
#include "controls/DialogAppBar.h"
#include "controls/RadioMenu.h"
#include "controls/RadioMenuTile.h"
#include "dialogs/AppDialog.h"
#include "dialogs/DialogScaffold.h"
#include "dialogs/FullScreenScaffold.h"
#include "l10n/AppLocalizations.h"
#include "navigation/AppContext.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

ChooserFrame::ChooserFrame(const QString &title, QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground);
    const AppLocalizations &intl = AppContext::intlOf(parent);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(inset, inset, inset, inset);
    _column->setSpacing(inset);
    _heading = new QLabel(title, this);
    _heading->setObjectName(QStringLiteral("dialog:title"));
    _heading->setTextFormat(Qt::PlainText);
    QFont font = _heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    _heading->setFont(font);
    _column->addWidget(_heading);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(actionSpacing);
    actions->addStretch(1);
    auto *cancelButton = new QPushButton(intl.cancel(), this);
    cancelButton->setObjectName(QStringLiteral("dialog-cancel"));
    cancelButton->setProperty("variant", QStringLiteral("text"));
    auto *submitButton = new QPushButton(intl.ok(), this);
    submitButton->setObjectName(QStringLiteral("dialog-submit"));
    submitButton->setProperty("variant", QStringLiteral("text"));
    connect(cancelButton, &QPushButton::clicked, this, &ChooserFrame::cancel);
    connect(submitButton, &QPushButton::clicked, this, &ChooserFrame::submit);
    actions->addWidget(cancelButton);
    actions->addWidget(submitButton);
    _column->addLayout(actions);
}

// Index 1 lies between the heading at 0 and the button row. When filling the window a stretch
// follows the body, so spare height can gather under it and the buttons sit at the bottom: heading
// 0, body 1, stretch 2, buttons 3.
void ChooserFrame::setBody(QWidget *body) {
    _column->insertWidget(1, body);
    if (_fills)
        _column->insertStretch(2, 1);
}

// Wraps the chooser in one of two frames, chosen by `_fills`, and marks it framed, which turns off
// its own painting. The two key callbacks stay empty when key handling is off and are handed to
// the frame either way.
QWidget *ChooserFrame::framed(ChooserFrame *chooser) {
    chooser->_framed = true;
    std::function<void()> confirm;
    std::function<void()> cancel;
    if (chooser->_keys) {
        // The callbacks are given to the frame, so they hold the chooser through a QPointer and do
        // nothing once it is destroyed.
        QPointer<ChooserFrame> guard(chooser);
        confirm = [guard] {
            if (guard)
                guard->enterPressed();
        };
        cancel = [guard] {
            if (guard)
                guard->cancel();
        };
    }
    if (chooser->_fills) {
        // The app bar carries the title; the page is the frame's.
        chooser->_heading->hide();
        chooser->_barTitle = new QLabel(chooser->_heading->text());
        chooser->_barTitle->setObjectName(QStringLiteral("dialog:bar-title"));
        chooser->_barTitle->setTextFormat(Qt::PlainText);
        return new FullScreenScaffold(chooser, new DialogAppBar(chooser->_barTitle),
                                      std::move(confirm), std::move(cancel));
    }
    AppDialog::Options options;
    options.contentPadding = QMargins();
    auto *dialog = new AppDialog(chooser, options);
    dialog->setObjectName(QStringLiteral("dialog:chooser"));
    return new DialogScaffold(dialog, {true, true, std::move(confirm), std::move(cancel)});
}

void ChooserFrame::setTitleText(const QString &title) {
    _heading->setText(title);
    if (_barTitle)
        _barTitle->setText(title);
}

QSize ChooserFrame::sizeHint() const {
    // Larger than any window: the layer bounds it to the whole area.
    if (_fills)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    // The width is 400 whatever the content asks for; only the height follows the layout.
    return {dialogWidth, QWidget::sizeHint().height()};
}

void ChooserFrame::submit() {
    if (_done)
        return;
    // Set before the signal goes out, so a slot that calls cancel() or submit() again cannot
    // produce a second answer.
    _done = true;
    emit finished(choice());
}

void ChooserFrame::enterPressed() {
    // The focused row is chosen first so that choice() can already take it into account. With no
    // focused row the standing choice is submitted.
    chooseFocusedRow();
    submit();
}

bool ChooserFrame::chooseFocusedRow() {
    for (RadioMenu *list : findChildren<RadioMenu *>())
        if (list->isVisible() && list->chooseFocused())
            return true;
    return false;
}

void ChooserFrame::cancel() {
    if (_done)
        return;
    _done = true;
    emit finished(QVariant());
}

void ChooserFrame::keyPressEvent(QKeyEvent *event) {
    // Framed, the frame's keys act before anything here sees them.
    if (_keys) {
        switch (event->key()) {
        case Qt::Key_Return:
            // The keypad's Enter (Key_Enter) does not confirm.
            if (event->modifiers() & Qt::KeypadModifier)
                break;
            enterPressed();
            return;
        case Qt::Key_Escape:
            cancel();
            return;
        default:
            break;
        }
    }
    // Keys not taken above, the keypad's Enter among them, reach QWidget, whose default ignores
    // them so that they travel on to the parent.
    QWidget::keyPressEvent(event);
}

void ChooserFrame::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Only the first show places the focus; showing again after a hide does not move it.
    if (_focusedOnce)
        return;
    _focusedOnce = true;
    // The keyboard starts on the choice (the first one when none is made),
    // where the arrows move on; after the frame's own focus is given.
    QPointer<ChooserFrame> self(this);
    // Queued, so it runs from the event loop after the current show handling; the chooser may be
    // gone by then, hence `self`. The first visible list that has tiles decides: focus already
    // inside it stays, otherwise its start tile gets it.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            for (RadioMenu *list : self->findChildren<RadioMenu *>()) {
                if (!list->isVisible() || list->tiles().isEmpty())
                    continue;
                QWidget *focus = QApplication::focusWidget();
                if (focus && list->isAncestorOf(focus))
                    return;
                // The chosen tile when there is one: Enter there answers as
                // "Ok" did.
                RadioMenuTile *start = list->tiles().first();
                // With no selected tile `start` stays the first one; if the second of three is
                // selected, the focus goes to the second.
                for (RadioMenuTile *tile : list->tiles())
                    if (tile->isSelected())
                        start = tile;
                start->setFocus(Qt::TabFocusReason);
                return;
            }
        },
        Qt::QueuedConnection);
}

void ChooserFrame::paintEvent(QPaintEvent *) {
    // In its frame the page or the dialog's surface is drawn around it.
    if (_framed)
        return;
    QPainter painter(this);
    // Filling the window it is the page; otherwise a dialog's surface.
    if (_fills)
        painter.fillRect(rect(), palette().color(QPalette::Window));
    else
        AppDialog::paintSurface(painter, QRectF(rect()), Theme::dialogBorderRadius,
                                palette().color(QPalette::Window));
}
