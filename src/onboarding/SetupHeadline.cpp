#include "onboarding/SetupHeadline.h"

#include "controls/AlertKind.h"

#include <QHBoxLayout>
#include <QLabel>

SetupHeadline::SetupHeadline(const QString &text, QWidget *parent)
    : QWidget(parent), _label(new QLabel(text, this)) {
    setObjectName(QStringLiteral("account-setup:headline"));
    _label->setTextFormat(Qt::PlainText);
    _label->setAlignment(Qt::AlignCenter);
    _label->setWordWrap(true);
    _label->setMaximumWidth(maxWidth);
    QFont headline = _label->font();
    headline.setPixelSize(pixelSize);
    _label->setFont(headline);
    QPalette colours = _label->palette();
    colours.setColor(QPalette::WindowText, alertKindColor(AlertKind::info));
    _label->setPalette(colours);
    // The label takes the width it may have, up to its limit, in the middle.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(_label, 100);
    row->addStretch(1);
}
