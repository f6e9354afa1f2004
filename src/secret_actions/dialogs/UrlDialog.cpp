#include "secret_actions/dialogs/UrlDialog.h"
#include "dialogs/CancelOkRow.h"

#include "controls/AppIconButton.h"
#include "controls/ControlCatalogue.h"
#include "dialogs/DialogBanner.h"
#include "dialogs/DialogText.h"
#include "dialogs/HostedDialog.h"
#include "dialogs/ScanBarcodeDialog.h"
#include "forms/FormKeys.h"
#include "forms/UrlForm.h"
#include "l10n/AppLocalizations.h"
#include "model/CoreCalls.h"
#include "model/Detached.h"
#include "platform/BarcodeScanner.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// The icon font's "qr_code_scanner".
constexpr char32_t scanQrCodeIcon = 0xF206;
} // namespace

UrlDialog::UrlDialog(QString title, QStringList schemes, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("url-dialog"));
    setMinimumWidth(minimumWidth);
    const AppLocalizations &messages = controlCatalogue(parent);
    auto *column = _column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    _titleRow = new QHBoxLayout;
    _titleRow->setContentsMargins(0, 0, 0, 0);
    _titleRow->addWidget(dialogTitle(title), 1);
    column->addLayout(_titleRow);
    _errorLine = new DialogBanner(this);
    column->addWidget(_errorLine);

    FormWidgetState::Options o;
    o.formKey = &FormKeys::urlFormKey();
    o.key = &FormKeys::urlForm();
    o.autofocusField = QStringLiteral("url");
    UrlForm::UrlOptions u;
    u.schemes = std::move(schemes);
    QPointer<UrlDialog> self(this);
    _form =
        new UrlForm(std::move(o), std::move(u), std::nullopt,
                    [self](UrlFormState state) -> QCoro::Task<std::optional<bool>> {
                        if (!self)
                            return []() -> QCoro::Task<std::optional<bool>> { co_return false; }();
                        return self->accept(std::move(state.url));
                    });
    _form->setObjectName(QStringLiteral("urlForm"));
    column->addWidget(_form);

    column->addLayout(cancelOkRow(
        messages, this, [this] { cancel(); },
        [this] { detached(_form->submit(), QStringLiteral("url dialog submit")); }));
}

void UrlDialog::addBelowForm(QWidget *content) {
    _column->insertWidget(_column->indexOf(_form) + 1, content);
    // Tab reads it where it stands: after the address, before the buttons.
    QWidget *previous = nullptr;
    for (QWidget *at = nextInFocusChain(); at && at != this; at = at->nextInFocusChain())
        if (_form->isAncestorOf(at) && (at->focusPolicy() & Qt::TabFocus))
            previous = at;
    if (!previous)
        return;
    for (QWidget *control : content->findChildren<QWidget *>()) {
        if (!(control->focusPolicy() & Qt::TabFocus))
            continue;
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void UrlDialog::offerScan(BarcodeValidator validator) {
    _scanValidator = std::move(validator);
    AppIconButton::Options o;
    o.icon = scanQrCodeIcon;
    o.buttonKey = QStringLiteral("url-dialog:scan");
    o.tooltip = controlCatalogue(this).scanQrCodeTitle();
    o.onPressed = [this] { detached(scan(), QStringLiteral("scan a QR code")); };
    _titleRow->addWidget(new AppIconButton(std::move(o)), 0, Qt::AlignTop);
}

QCoro::Task<void> UrlDialog::scan() {
    QPointer<UrlDialog> self(this);
    const std::optional<QString> text = co_await openScanBarcodeDialog(_scanValidator);
    if (!self || !text)
        co_return;
    QCoro::Task<std::optional<bool>> accepting = self->accept(*text);
    co_await accepting;
}

QCoro::Task<std::optional<bool>> UrlDialog::accept(QString url) {
    if (!_apply) {
        finish(url);
        co_return true;
    }
    QPointer<UrlDialog> self(this);
    _errorLine->clear();
    // The dialog may go while the work runs (Escape, Cancel): the work and
    // its message stay, the message on the page once the line is gone.
    const Apply apply = _apply;
    QCoro::Task<bool> applying = apply(url, _errorLine->presenter());
    const bool applied = co_await applying;
    if (!self)
        co_return applied;
    if (applied)
        self->finish(std::move(url));
    co_return applied;
}

void UrlDialog::cancel() {
    finish(std::nullopt);
}

void UrlDialog::finish(std::optional<QString> url) {
    if (_finished)
        return;
    _finished = true;
    emit finished(std::move(url));
}

QCoro::Task<std::optional<QString>> openOtpUrlDialog(QWidget *parent) {
    return showGuardedHostedDialog<QString, UrlDialog>(
        QStringLiteral("otp-url"), [title = controlCatalogue(parent).importTotp()](QWidget *scope) {
            auto *body = new UrlDialog(title, QStringList{QStringLiteral("otpauth:")}, scope);
            if (barcodeScannerSource().available())
                body->offerScan(checkScannedOtpAuthUrl);
            return body;
        });
}

QCoro::Task<std::optional<QString>> checkScannedOtpAuthUrl(QString text) {
    const QString refused = controlCatalogue(nullptr).scanNotOtpAuth();
    if (!text.startsWith(QStringLiteral("otpauth:"), Qt::CaseInsensitive))
        co_return refused;
    // The core library's refusal is thrown, and its message is what the person sees.
    const Secret parsed = co_await CoreCalls::instance().totpSecretByUri(text);
    if (!parsed.as<Secret_Totp>())
        co_return refused;
    co_return std::nullopt;
}
