/*
 * Sets up a centred, wrapping plain-text label in a fixed size and colour.
 */
#include "onboarding/HomeTextCopy.h"

HomeTextCopy::HomeTextCopy(const QString &text, QWidget *parent) : QLabel(text, parent) {
    setObjectName(QStringLiteral("home-text-copy"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    // Starting from the label's own font keeps its family and weight.
    QFont title = font();
    title.setPixelSize(pixelSize);
    setFont(title);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor::fromRgba(brandBlue));
    setPalette(colours);
}
