#include "dialogs/ScanBarcodeDialog.h"

#include "controls/AppBannerPresenter.h"
#include "controls/ControlCatalogue.h"
#include "controls/DialogAppBar.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/FullScreenScaffold.h"
#include "l10n/AppLocalizations.h"
#include "navigation/DialogRoute.h"

#include <QLabel>
#include <QVBoxLayout>

ScanBarcodeDialog::ScanBarcodeDialog(BarcodeValidator validator, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("scan-bar-code-dialog"));
    auto *title = new QLabel(controlCatalogue(parent).scanQrCodeTitle());
    title->setObjectName(QStringLiteral("scan-bar-code:title"));
    title->setTextFormat(Qt::PlainText);
    _view = new ScanBarcode(
        std::move(validator), [this](std::optional<QString> text) { onBarcode(std::move(text)); },
        [this](QString message, bool transient) { onError(message, transient); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FullScreenScaffold(_view, new DialogAppBar(title)));
}

void ScanBarcodeDialog::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // However the route closes (back button, sign-out, lock), the camera goes with it.
    if (DialogRoute *route = DialogRoute::of(this))
        connect(route, &DialogRoute::closed, _view, &ScanBarcode::release, Qt::UniqueConnection);
}

void ScanBarcodeDialog::onBarcode(std::optional<QString> text) {
    finish(std::move(text));
}

void ScanBarcodeDialog::onError(const QString &message, bool transient) {
    if (_done)
        return;
    if (transient && _restarts < maxRestarts) {
        ++_restarts;
        _view->restart();
        return;
    }
    finish(std::nullopt);
    AppBannerPresenter().showErrorMessage(message);
}

void ScanBarcodeDialog::finish(std::optional<QString> text) {
    if (_done)
        return;
    _done = true;
    _scanned = text;
    _view->release();
    if (text)
        DialogRoute::closeFrom(this, *text);
    else
        DialogRoute::closeFrom(this);
}

QCoro::Task<std::optional<QString>> openScanBarcodeDialog(BarcodeValidator validator) {
    beforeShowDialog();
    std::any closed =
        co_await DialogRoute::show(QStringLiteral("scan-bar-code"), DialogRoute::Kind::general,
                                   new ScanBarcodeDialog(std::move(validator)));
    if (const QString *text = std::any_cast<QString>(&closed))
        co_return *text;
    co_return std::nullopt;
}
