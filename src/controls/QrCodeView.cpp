/*
 * Loads a QR picture asynchronously and shows one of three stacked pages: spinner, picture or
 * error. setText starts a numbered request, load() waits for the bytes, and showImage or showError
 * switches the page and emits loaded(). The visible page is itself the state that isLoading() and
 * errorMessage() read. Only the newest request may change the view.
 */
#include "controls/QrCodeView.h"

#include "controls/StartAlignment.h"

#include "colors/TextStyles.h"
#include "controls/AsyncSnapshotError.h"
#include "controls/ControlCatalogue.h"
#include "controls/LoadingIndicator.h"
#include "controls/QrPicture.h"
#include "l10n/AppLocalizations.h"
#include "model/CoreCalls.h"
#include "model/Detached.h"
#include "model/errors/ExceptionMessage.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <stdexcept>

QrCodeView::QrCodeView(const QString &text, QWidget *parent)
    : QWidget(parent), _stack(new QStackedLayout), _loading(new QWidget(this)),
      _picture(new QrPicture(this)), _error(new QWidget(this)) {
    auto *loadingLayout = new QVBoxLayout(_loading);
    loadingLayout->addWidget(new LoadingIndicator, 0, Qt::AlignCenter);

    _picture->setObjectName(QStringLiteral("qr-image"));

    _error->setObjectName(QStringLiteral("qrCodeLoadError"));
    auto *errorLayout = new QVBoxLayout(_error);
    errorLayout->setContentsMargins(0, 0, 0, 0);

    _stack->addWidget(_loading);
    _stack->addWidget(_picture);
    _stack->addWidget(_error);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(_stack);
    setText(text);
}

void QrCodeView::setText(const QString &text) {
    // The count lets the constructor's call through even for an empty text, which would equal the
    // initial _text.
    if (_requests > 0 && text == _text)
        return;
    _text = text;
    _image = QImage();
    _stack->setCurrentWidget(_loading);
    // Each request carries its own number. If text B (2) is set while A (1) is pending, A's answer
    // finds 1 != 2 and is dropped.
    detached(load(text, ++_requests), QStringLiteral("load QR code"));
}

bool QrCodeView::isLoading() const {
    return _stack->currentWidget() == _loading;
}

// _errorMessage keeps its old value when a new load starts, so the page shown decides whether it
// counts.
QString QrCodeView::errorMessage() const {
    return _stack->currentWidget() == _error ? _errorMessage : QString();
}

QCoro::Task<void> QrCodeView::load(QString text, quint64 request) {
    // The view may be destroyed during the wait, so after it members are reached only through this
    // guarded pointer.
    QPointer<QrCodeView> self(this);
    QByteArray bytes;
    std::exception_ptr failure;
    try {
        QByteArray answer = co_await CoreCalls::instance().qrImage(text);
        bytes = std::move(answer);
    } catch (...) {
        // Kept rather than handled here, so that a failure of an outdated request is dropped like
        // any other answer.
        failure = std::current_exception();
    }
    // An answer for an earlier text, or for a view that is gone, is dropped.
    if (!self || request != self->_requests)
        co_return;
    if (failure || bytes.isEmpty()) {
        // No failure and no picture: the error view says the load held nothing.
        self->showError(failure);
        co_return;
    }
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        self->showError(
            std::make_exception_ptr(std::runtime_error("The QR code picture could not be read.")));
        co_return;
    }
    self->showImage(image);
}

void QrCodeView::showImage(const QImage &image) {
    _image = image;
    _picture->setImage(image);
    _stack->setCurrentWidget(_picture);
    emit loaded();
}

void QrCodeView::showError(std::exception_ptr failure) {
    // Removes the view of an earlier failure, so that errors do not pile up in the layout.
    qDeleteAll(_error->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    auto *view = new AsyncSnapshotError(failure, controlCatalogue(this).qrCodeLoadError(), _error);
    _error->layout()->addWidget(view);
    _errorMessage = failure ? ErrorMessage::messageOf(failure)
                            : controlCatalogue(this).unknownAsyncSnapshotError();
    _stack->setCurrentWidget(_error);
    emit loaded();
}
