#include "onboarding/SignupStepTitle.h"

SignupStepTitle::SignupStepTitle(const QString &text, QWidget *parent) : QLabel(text, parent) {
    setObjectName(QStringLiteral("signup:title"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QFont title = font();
    title.setPixelSize(pixelSize);
    setFont(title);
}
