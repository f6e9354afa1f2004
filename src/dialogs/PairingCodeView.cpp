#include "dialogs/PairingCodeView.h"

#include "colors/TextStyles.h"

#include <QLabel>
#include <QVBoxLayout>

PairingCodeView::PairingCodeView(const QString &instruction, const QString &code,
                                 const QString &key, QWidget *parent)
    : QWidget(parent) {
    setObjectName(key + QStringLiteral("-view"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *text = new QLabel(instruction);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    column->addWidget(text);
    auto *digits = new QLabel(grouped(code));
    digits->setObjectName(key);
    digits->setTextFormat(Qt::PlainText);
    digits->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Digits read left to right in every language.
    digits->setLayoutDirection(Qt::LeftToRight);
    QFont font = TextStyles::resized(TextStyles::monospace(TextStyles::titleMedium()), 2);
    font.setBold(true);
    digits->setFont(font);
    column->addWidget(digits, 0, Qt::AlignHCenter);
}

QString PairingCodeView::grouped(const QString &code) {
    return code.size() == 6 ? code.left(3) + QLatin1Char(' ') + code.mid(3) : code;
}
