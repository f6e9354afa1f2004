#include "onboarding/SetupHeadline.h"

#include "controls/AlertKind.h"

SetupHeadline::SetupHeadline(const QString &text, QWidget *parent) : QLabel(text, parent) {
    setObjectName(QStringLiteral("account-setup:headline"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setMaximumWidth(maxWidth);
    QFont headline = font();
    headline.setPixelSize(pixelSize);
    setFont(headline);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, alertKindColor(AlertKind::info));
    setPalette(colours);
}
