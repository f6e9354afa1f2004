/*
 * Shows the password generator in a dialog and answers the password chosen. The form reports each
 * change, the dialog keeps the latest text in _value, and both the copy menu and the Use button
 * read it from there. The generator settings live outside the dialog, in a state object found by
 * stateFor, so they carry over from one opening to the next. The PIN and password openers share
 * one path and differ in a flag.
 */
#include "forms/dialogs/PasswordAssistantDialog.h"
#include "dialogs/HostedDialog.h"

#include "controls/ControlCatalogue.h"
#include "dialogs/CancelOkRow.h"
#include "dialogs/DialogText.h"
#include "forms/AccountClipboardTimeout.h"
#include "forms/PasswordAssistantForm.h"
#include "helpers/AppClipboard.h"
#include "icons/CopyContextMenu.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/PasswordAssistantState.h"

#include <QCoro/QCoroSignal>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

PasswordAssistantState &PasswordAssistantDialog::stateFor(const QWidget *widget) {
    if (AppModel *model = AppModelScope::of(widget))
        return model->passwordAssistant();
    // Created on first use and kept until the process ends, so dialogs opened without a model
    // share one set of settings.
    static PasswordAssistantState processState;
    return processState;
}

// Takes the pointer by value so that it lives in the coroutine's frame. Answers nothing when the
// dialog is gone or no text has been reported yet.
QCoro::Task<std::optional<QString>>
PasswordAssistantDialog::currentValue(QPointer<PasswordAssistantDialog> dialog) {
    co_return dialog ? dialog->_value : std::nullopt;
}

PasswordAssistantDialog::PasswordAssistantDialog(PasswordAssistantState &state, bool pin,
                                                 QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("password-assistant-dialog"));
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    const AppLocalizations &messages = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    PasswordAssistantForm::Options o;
    // Only the address is handed over, so the state must outlive the form.
    o.state = &state;
    o.onChanged = [this](const QString &text) { _value = text; };
    // A PIN starts from numbers with length 6 and minimum length 4; for a password these options
    // keep the form's defaults.
    if (pin) {
        o.generatorType = GeneratorType::numbers;
        o.minLength = 4;
        o.length = 6;
    }
    _form = new PasswordAssistantForm(std::move(o));
    QLabel *title = dialogTitle(messages.passwordAssistantTitle());
    title->setObjectName(QStringLiteral("password-assistant:title"));
    column->addWidget(title);
    // A secondary click anywhere on the generator copies the current password.
    CopyContextMenu copy;
    copy.label = messages.copy();
    QPointer<PasswordAssistantDialog> self(this);
    copy.value = [self] { return currentValue(self); };
    copy.copy = [self](const QString &value) {
        // The clipboard is emptied after the account's time-out, provided it still holds this
        // text: with 30, after thirty seconds. A value below 1 leaves the text there and logs a
        // warning.
        AppClipboard::instance().setTextTimeout(value, int(accountClipboardSeconds(self)), self);
    };
    auto *region = new ContextMenuRegion(_form, copyContextMenu(this, std::move(copy)));
    region->setObjectName(QStringLiteral("password-assistant:copy-region"));
    column->addWidget(region, 1);
    column->addLayout(cancelOkRow(
        messages, this, [this] { cancel(); }, [this] { use(); }, messages.use()));
}

// Shares _finished with cancel, so whichever comes first decides the answer and a second click
// emits nothing.
void PasswordAssistantDialog::use() {
    if (_finished)
        return;
    _finished = true;
    emit finished(_value);
}

void PasswordAssistantDialog::cancel() {
    if (_finished)
        return;
    _finished = true;
    emit finished(std::nullopt);
}

namespace {
// The body is built right away, without the user guard, because the generator needs no account.
QCoro::Task<std::optional<QString>> openAssistant(QWidget *parent, bool pin) {
    auto *body =
        new PasswordAssistantDialog(PasswordAssistantDialog::stateFor(parent), pin, parent);
    return showHostedDialog<QString>(
        pin ? QStringLiteral("pin-assistant") : QStringLiteral("password-assistant"), body);
}
} // namespace

QCoro::Task<std::optional<QString>> openPasswordAssistant(QWidget *parent) {
    return openAssistant(parent, false);
}

QCoro::Task<std::optional<QString>> openPinAssistant(QWidget *parent) {
    return openAssistant(parent, true);
}
