#include "dialogs/ScanBarcode.h"

#include "controls/AppToastPresenter.h"
#include "model/Detached.h"
#include "model/errors/ExceptionMessage.h"
#include "platform/BarcodeScanner.h"

#include <QPainter>

#include <exception>

ScanBarcode::ScanBarcode(BarcodeValidator validator, OnBarcode onBarcode, OnError onError,
                         QWidget *parent)
    : QWidget(parent), _validator(std::move(validator)), _onBarcode(std::move(onBarcode)),
      _onError(std::move(onError)) {
    setObjectName(QStringLiteral("scan-barcode"));
    setMinimumSize(240, 240);
    _scanner = barcodeScannerSource().create(this);
    connect(_scanner, &BarcodeScanner::detected, this, &ScanBarcode::onDetected);
    connect(_scanner, &BarcodeScanner::failed, this, [this](QString message, bool transient) {
        _frame = QVideoFrame();
        update();
        if (_onError)
            _onError(std::move(message), transient);
    });
    connect(_scanner, &BarcodeScanner::frameArrived, this, [this](QVideoFrame frame) {
        _frame = std::move(frame);
        update();
    });
    _scanner->start();
}

ScanBarcode::~ScanBarcode() {
    release();
}

void ScanBarcode::restart() {
    if (!_scanner)
        return;
    _scanner->stop();
    _scanner->start();
}

void ScanBarcode::release() {
    if (!_scanner)
        return;
    _scanner->disconnect(this);
    _scanner->stop();
    // Later: this may run inside one of the scanner's own signals.
    _scanner->deleteLater();
    _scanner = nullptr;
    _frame = QVideoFrame();
}

void ScanBarcode::onDetected(const QString &formatName, const QString &text) {
    if (_validating || !_onBarcode)
        return;
    if (formatName != QStringLiteral("qrCode")) {
        _onBarcode(std::nullopt);
        return;
    }
    if (!_validator) {
        _onBarcode(text);
        return;
    }
    _validating = true;
    detached(validate(text), QStringLiteral("check a scanned code"));
}

QCoro::Task<void> ScanBarcode::validate(QString text) {
    QPointer<ScanBarcode> self(this);
    // The frame keeps its own copy of the check, which may outlive the view.
    BarcodeValidator validator = _validator;
    std::optional<QString> message;
    std::exception_ptr thrown;
    try {
        message = co_await validator(text);
    } catch (...) {
        thrown = std::current_exception();
    }
    // An answer that arrives after the view has gone changes nothing.
    if (!self || !self->_scanner)
        co_return;
    self->_validating = false;
    if (thrown)
        message = getExceptionMessage(thrown);
    if (!message) {
        self->_onBarcode(text);
        co_return;
    }
    AppToastPresenter().showErrorMessage(*message);
}

void ScanBarcode::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!_frame.isValid())
        return;
    QSizeF size = _frame.size();
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                        size.height());
    QVideoFrame::PaintOptions options;
    _frame.paint(&painter, target, options);
}
