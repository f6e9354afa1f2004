/*
 * Draws a picture as a centred square whose side is limited by the widget's width and height and
 * by the picture's own size. A new image also changes the size hints, so setImage asks for a new
 * layout as well as a repaint.
 */
#include "controls/QrPicture.h"

#include <QPainter>

#include <algorithm>

QrPicture::QrPicture(QWidget *parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void QrPicture::setImage(const QImage &image) {
    _image = image;
    updateGeometry();
    update();
}

QRect QrPicture::pictureRect() const {
    if (_image.isNull())
        return {};
    // A picture of 400 in a widget of 300 by 200 gets side 200 at x 50, y 0; one of 100 stays at
    // 100.
    const int side = std::min({width(), height(), std::max(_image.width(), _image.height())});
    return QRect((width() - side) / 2, (height() - side) / 2, side, side);
}

QSize QrPicture::sizeHint() const {
    if (_image.isNull())
        return {minimumSide, minimumSide};
    const int side = std::max(_image.width(), _image.height());
    return {side, side};
}

QSize QrPicture::minimumSizeHint() const {
    // A picture smaller than minimumSide asks for no more than its own size.
    const int side = std::min(sizeHint().width(), int(minimumSide));
    return {side, side};
}

int QrPicture::heightForWidth(int width) const {
    return std::min(width, sizeHint().height());
}

void QrPicture::paintEvent(QPaintEvent *) {
    if (_image.isNull())
        return;
    QPainter painter(this);
    const QRect target = pictureRect();
    // Scaled down smoothly: the modules keep even widths a scanner reads.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.width() < _image.width());
    painter.drawImage(target, _image);
}
