#include "forms/dialogs/VerifyPasswordDialog.h"
#include "dialogs/HostedDialog.h"

#include "controls/ControlCatalogue.h"
#include "dialogs/CancelOkRow.h"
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

// The red banner at the top of the dialog's own page.
class VerifyPasswordDialog::DialogBanner : public BannerPresenter {
public:
    explicit DialogBanner(QLabel *label) : _label(label) {}
    void showErrorMessage(const QString &message) override {
        _label->setText(message);
        _label->show();
    }
    void remove() override { _label->hide(); }

private:
    QLabel *_label;
};

VerifyPasswordDialog::VerifyPasswordDialog(Options options, QWidget *parent)
    : QWidget(parent), _bannerLabel(new QLabel) {
    setObjectName(QStringLiteral("verify-password-dialog"));
    setMinimumWidth(320);
    setMaximumWidth(640);
    const AppLocalizations &messages = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    _bannerLabel->setObjectName(QStringLiteral("dialog-banner"));
    _bannerLabel->setTextFormat(Qt::PlainText);
    _bannerLabel->setWordWrap(true);
    _bannerLabel->setStyleSheet(QStringLiteral(
        "QLabel { background: #BA1A1A; color: white; padding: 8px; border-radius: 4px; }"));
    _bannerLabel->hide();
    _banner = std::make_unique<DialogBanner>(_bannerLabel);
    column->addWidget(_bannerLabel);
    auto *title = dialogTitle(messages.verifyPassphraseTitle());
    column->addWidget(title);
    ConfirmIdentity::Options c;
    c.user = options.user;
    c.authPreferences = options.authPreferences;
    c.device = options.device;
    c.forcePassword = options.forceVerifyPassword;
    c.banner = _banner.get();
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
            options.user = owner.data();
            return new VerifyPasswordDialog(options, scope);
        });
}
