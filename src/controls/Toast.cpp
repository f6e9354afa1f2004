/*
 * Builds a message bar in the colours of its kind and passes it to a messenger through one shared
 * helper, which also wires the optional action. Success looks the messenger up from the given
 * context, errors from none. An exception is turned into text first and then takes the same path
 * as a string.
 */
#include "controls/Toast.h"

#include "controls/ErrorMessage.h"
#include "controls/MessageBar.h"
#include "controls/MessageCase.h"
#include "controls/Messenger.h"
#include "controls/MiniBanner.h"

#include <QPointer>
#include <QPushButton>

namespace {

// Takes the bar over: it is deleted when there is no messenger to show it, so callers must not use
// it afterwards.
void show(Messenger *messenger, MessageBar *bar, std::optional<AppSnackBarAction> action) {
    if (!messenger) {
        delete bar;
        return;
    }
    if (action) {
        QPushButton *button = bar->addAction(action->label, QStringLiteral("toast:action"));
        // A pressed action is done with its toast, which goes first.
        QObject::connect(button, &QPushButton::clicked, bar,
                         [messenger = QPointer<Messenger>(messenger), bar,
                          pressed = std::move(action->onPressed)] {
                             // Removing the toast may destroy the bar, and with it this connection
                             // and its captures; the local copy keeps the callback alive to be run
                             // afterwards.
                             const std::function<void()> run = pressed;
                             // The messenger may be gone by now or show a newer toast, which this
                             // press must not remove.
                             if (messenger && messenger->toast() == bar)
                                 messenger->removeToast();
                             if (run)
                                 run();
                         });
    }
    messenger->showToast(bar);
}

} // namespace

void Toast::showSuccessMessage(const QString &message, const QWidget *context,
                               std::optional<AppSnackBarAction> action) {
    auto *bar = new MessageBar(successBackground, 0xE88E, successText, message);
    bar->setObjectName(QStringLiteral("toast:success"));
    show(Messenger::of(context), bar, std::move(action));
}

void Toast::showErrorMessage(std::exception_ptr error, std::optional<AppSnackBarAction> action) {
    showErrorMessage(ErrorMessage::messageOf(error), std::move(action));
}

void Toast::showErrorMessage(const QString &error, std::optional<AppSnackBarAction> action) {
    auto *bar = new MessageBar(MiniBanner::background, MiniBanner::errorIcon, MessageBar::textColor,
                               MessageCase::sentenceCase(error));
    bar->setObjectName(QStringLiteral("toast:error"));
    show(Messenger::of(nullptr), bar, std::move(action));
}
