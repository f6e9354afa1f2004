/*
 * Paints the logo, or the application's title where the picture can't be loaded, in a box below a
 * top margin that depends on the compact flag.
 */
#include "onboarding/LogoImage.h"

#include "model/build/BuildSettings.h"

#include <QPainter>

LogoImage::LogoImage(bool compact, QWidget *parent)
    : QWidget(parent), _compact(compact), _logo(asset) {
    setObjectName(QStringLiteral("logo"));
    // The margin is part of the widget's height: 217 + 44 = 261 when compact, otherwise 217 + 96 =
    // 313.
    setFixedSize(sizeHint());
}

QSize LogoImage::sizeHint() const {
    return {logoWidth, logoHeight + topMargin()};
}

void LogoImage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect box(0, topMargin(), logoWidth, logoHeight);
    // A pixmap is null when its file is missing or can't be decoded.
    if (!_logo.isNull()) {
        painter.drawPixmap(box, _logo);
        return;
    }
    // Without the picture the product's name stands in its place.
    QFont font = painter.font();
    font.setPixelSize(32);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, BuildSettings::appTitle());
}
