#include "secret_forms/dialogs/ImagePanZoomView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

ImagePanZoomView::ImagePanZoomView(QImage image, QWidget *parent)
    : QWidget(parent), _image(std::move(image)) {
    setObjectName(QStringLiteral("file-image:view"));
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ImagePanZoomView::fit() {
    if (_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const qreal fitScale =
        std::min({1.0, qreal(width()) / _image.width(), qreal(height()) / _image.height()});
    _scale = std::clamp(fitScale, minScale, maxScale);
    const QSizeF shown = QSizeF(_image.size()) * _scale;
    _offset = QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2);
}

void ImagePanZoomView::zoomAt(const QPointF &point, qreal factor) {
    const qreal next = std::clamp(_scale * factor, minScale, maxScale);
    if (qFuzzyCompare(next, _scale))
        return;
    // The image point under the pointer stays under it.
    const QPointF imagePoint = (point - _offset) / _scale;
    _scale = next;
    _offset = point - imagePoint * _scale;
    _fitted = false;
    update();
}

void ImagePanZoomView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(_offset, QSizeF(_image.size()) * _scale), _image);
}

void ImagePanZoomView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (_fitted)
        fit();
}

void ImagePanZoomView::wheelEvent(QWheelEvent *event) {
    const int steps = event->angleDelta().y();
    if (steps == 0)
        return QWidget::wheelEvent(event);
    zoomAt(event->position(), steps > 0 ? wheelStep : 1.0 / wheelStep);
    event->accept();
}

void ImagePanZoomView::keyPressEvent(QKeyEvent *event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // + comes with Shift on many layouts; = stands on the same key.
    const bool plain = (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier;
    const QPointF centre = QRectF(rect()).center();
    // The image moves the way the arrow points, in either direction of
    // writing, as dragging it would.
    switch (plain ? event->key() : 0) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomAt(centre, wheelStep);
        break;
    case Qt::Key_Minus:
        zoomAt(centre, 1.0 / wheelStep);
        break;
    case Qt::Key_0:
        refit();
        break;
    case Qt::Key_Left:
        panBy({-panStep, 0});
        break;
    case Qt::Key_Right:
        panBy({panStep, 0});
        break;
    case Qt::Key_Up:
        panBy({0, -panStep});
        break;
    case Qt::Key_Down:
        panBy({0, panStep});
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ImagePanZoomView::panBy(QPointF delta) {
    _offset += delta;
    _fitted = false;
    update();
}

void ImagePanZoomView::refit() {
    _fitted = true;
    fit();
    update();
}

void ImagePanZoomView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    _dragging = true;
    _dragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void ImagePanZoomView::mouseMoveEvent(QMouseEvent *event) {
    if (!_dragging)
        return QWidget::mouseMoveEvent(event);
    const QPointF moved = event->position() - _dragFrom;
    _dragFrom = event->position();
    panBy(moved);
}

void ImagePanZoomView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    _dragging = false;
    setCursor(Qt::OpenHandCursor);
}

void ImagePanZoomView::mouseDoubleClickEvent(QMouseEvent *) {
    // Back to the whole image.
    refit();
}
