/*
 * Builds a row with two stacked texts at the start and an optional widget after them. The texts
 * are plain and wrap, so long values grow downwards. The parts stay reachable through accessors,
 * which lets a derived class adjust them after construction.
 */
#include "controls/InfoPair.h"

#include "controls/StartAlignment.h"

#include "colors/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

InfoPair::InfoPair(const QString &label, const QString &value, QWidget *trailing, QWidget *parent)
    : QWidget(parent), _label(new QLabel(label, this)), _value(new QLabel(value, this)),
      _trailing(trailing) {
    _label->setObjectName(QStringLiteral("label"));
    _label->setTextFormat(Qt::PlainText);
    _label->setFont(TextStyles::bodyMedium());
    _label->setWordWrap(true);
    _value->setObjectName(QStringLiteral("value"));
    _value->setTextFormat(Qt::PlainText);
    _value->setFont(TextStyles::monoSmall());
    // Names a palette role instead of a fixed colour, so the text follows later palette changes.
    _value->setForegroundRole(QPalette::PlaceholderText);
    _value->setWordWrap(true);
    _value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StartAlignment::apply(_label);
    StartAlignment::apply(_value);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(_label);
    texts->addWidget(_value);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(32);
    // The stretch gives the texts all the spare width, which pushes the trailing widget to the far
    // end. Adding that widget to the layout also makes it a child of this pair.
    row->addLayout(texts, 1);
    if (_trailing)
        row->addWidget(_trailing, 0, Qt::AlignVCenter);
}
