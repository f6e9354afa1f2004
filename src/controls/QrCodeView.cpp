#include "controls/QrCodeView.h"

#include "controls/StartAlignment.h"

#include "app/ExceptionMessage.h"
#include "colors/TextStyles.h"
#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "model/CoreCalls.h"
#include "model/Detached.h"

#include <QCoro/QCoroFuture>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
constexpr QRgb errorColor = 0xFFDE3730;
} // namespace

QrCodeView::QrCodeView(const QString &text, QWidget *parent)
    : QWidget(parent), _stack(new QStackedLayout), _loading(new QWidget(this)),
      _picture(new QLabel(this)), _error(new QWidget(this)), _errorHeading(new QLabel(_error)),
      _errorMessage(new QLabel(_error)) {
    auto *spinner = new QProgressBar(_loading);
    spinner->setObjectName(QStringLiteral("loading"));
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(48, 4);
    auto *loadingLayout = new QVBoxLayout(_loading);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);

    _picture->setObjectName(QStringLiteral("qr-image"));
    _picture->setAlignment(Qt::AlignCenter);

    _error->setObjectName(QStringLiteral("qrCodeLoadError"));
    for (QLabel *label : {_errorHeading, _errorMessage}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, QColor::fromRgba(errorColor));
        label->setPalette(p);
        StartAlignment::apply(label);
    }
    _errorHeading->setObjectName(QStringLiteral("heading"));
    _errorHeading->setFont(TextStyles::titleSmall());
    _errorMessage->setObjectName(QStringLiteral("message"));
    auto *errorLayout = new QVBoxLayout(_error);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->addWidget(_errorHeading);
    errorLayout->addWidget(_errorMessage);

    _stack->addWidget(_loading);
    _stack->addWidget(_picture);
    _stack->addWidget(_error);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(_stack);
    setText(text);
}

void QrCodeView::setText(const QString &text) {
    if (_requests > 0 && text == _text)
        return;
    _text = text;
    _image = QImage();
    _stack->setCurrentWidget(_loading);
    detached(load(text, ++_requests), QStringLiteral("load QR code"));
}

bool QrCodeView::isLoading() const {
    return _stack->currentWidget() == _loading;
}

QString QrCodeView::errorMessage() const {
    return _stack->currentWidget() == _error ? _errorMessage->text() : QString();
}

QCoro::Task<void> QrCodeView::load(QString text, quint64 request) {
    QPointer<QrCodeView> self(this);
    QByteArray bytes;
    QString failure;
    try {
        QByteArray answer = co_await CoreCalls::instance().qrImage(text);
        bytes = std::move(answer);
    } catch (...) {
        failure = getExceptionMessage(std::current_exception());
    }
    // An answer for an earlier text, or for a view that is gone, is dropped.
    if (!self || request != self->_requests)
        co_return;
    if (!failure.isEmpty() || bytes.isEmpty()) {
        self->showError(failure.isEmpty() ? controlCatalogue(self).unknownAsyncSnapshotError()
                                          : failure);
        co_return;
    }
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        self->showError(QStringLiteral("The QR code picture could not be read."));
        co_return;
    }
    self->showImage(image);
}

void QrCodeView::showImage(const QImage &image) {
    _image = image;
    _picture->setPixmap(QPixmap::fromImage(image));
    _stack->setCurrentWidget(_picture);
    emit loaded();
}

void QrCodeView::showError(const QString &message) {
    _errorHeading->setText(controlCatalogue(this).qrCodeLoadError());
    _errorMessage->setText(message);
    _stack->setCurrentWidget(_error);
    emit loaded();
}
