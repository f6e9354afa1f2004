/*
 * Wraps ConfirmIdentity in a dialog with a title, an error line and a Cancel and Ok row. Ok passes
 * the submission to the identity check, whose confirmation comes back through onConfirmed and
 * becomes the dialog's answer. Confirming and cancelling share _finished, so finished is emitted
 * at most once.
 */
#include "forms/dialogs/VerifyPasswordDialog.h"
#include "dialogs/HostedDialog.h"

#include "controls/ControlCatalogue.h"
#include "dialogs/CancelOkRow.h"
#include "dialogs/DialogBanner.h"
#include "dialogs/DialogText.h"
#include "forms/dialogs/ConfirmIdentity.h"
#include "l10n/AppLocalizations.h"
#include "model/ports/BannerPresenter.h"
#include "model/user/User.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

VerifyPasswordDialog::VerifyPasswordDialog(Options options, QWidget *parent)
    : QWidget(parent), _errorLine(new DialogBanner) {
    setObjectName(QStringLiteral("verify-password-dialog"));
    setMinimumWidth(320);
    setMaximumWidth(640);
    const AppLocalizations &messages = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    _banner = _errorLine->presenter();
    column->addWidget(_errorLine);
    auto *title = dialogTitle(messages.verifyPassphraseTitle());
    column->addWidget(title);
    ConfirmIdentity::Options c;
    c.user = options.user;
    c.authPreferences = options.authPreferences;
    c.device = options.device;
    c.forcePassword = options.forceVerifyPassword;
    // The check gets a plain pointer, while _banner holds the shared ownership that keeps the
    // presenter alive.
    c.banner = _banner.get();
    // A confirmation can still arrive after Cancel, for example from a check already running; it
    // is dropped then.
    c.onConfirmed = [this](const QString &password) {
        if (_finished)
            return;
        _finished = true;
        emit finished(AccountVerification{true, password});
    };
    _identity = new ConfirmIdentity(std::move(c));
    column->addWidget(_identity);
    column->addLayout(cancelOkRow(
        messages, this, [this] { cancel(); }, [this] { submit(); }));
}

VerifyPasswordDialog::~VerifyPasswordDialog() = default;

QLabel *VerifyPasswordDialog::banner() const {
    return _errorLine->label();
}

// Removes the previous error first, so an old message does not stand beside a new attempt. On the
// device road the identity check ignores the submission, so Ok only clears the line.
void VerifyPasswordDialog::submit() {
    _banner->remove();
    _identity->submit();
}

void VerifyPasswordDialog::cancel() {
    if (_finished)
        return;
    _finished = true;
    emit finished(std::nullopt);
}

QCoro::Task<std::optional<AccountVerification>>
openVerifyPassword(QWidget *parent, bool forceVerifyPassword, User *user) {
    Q_UNUSED(parent)
    VerifyPasswordDialog::Options o;
    o.forceVerifyPassword = forceVerifyPassword;
    o.user = user;
    return showGuardedHostedDialog<AccountVerification, VerifyPasswordDialog>(
        QStringLiteral("verify-password"), [o, owner = QPointer<User>(user)](QWidget *scope) {
            VerifyPasswordDialog::Options options = o;
            // Replaces the raw pointer copied with o by the tracked one, which is null if the
            // account has been destroyed. ConfirmIdentity then looks for a user scope itself, as
            // it does when no user was given.
            options.user = owner.data();
            return new VerifyPasswordDialog(options, scope);
        });
}
