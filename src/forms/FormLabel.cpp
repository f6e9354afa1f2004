#include "forms/FormLabel.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"

#include <QHBoxLayout>
#include <QLabel>

FormLabel::FormLabel(const QString &label, bool padded, bool dimLabel, QWidget *parent)
    : QWidget(parent), _label(new QLabel(label, this)), _dim(dimLabel) {
    _label->setObjectName(QStringLiteral("label"));
    _label->setTextFormat(Qt::PlainText);
    _label->setFont(TextStyles::bodySmall());
    _label->setContentsMargins(0, 2, 0, 2);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padded ? QMargins(12, 8, 12, 8) : QMargins());
    row->setSpacing(8);
    row->addWidget(_label);
    row->addStretch(1);
    restyle();
}

void FormLabel::makeChip() {
    // Made on the first error: most cells never show one, and a style sheet
    // per cell would slow down building large forms.
    _chip = new QLabel(this);
    _chip->setObjectName(QStringLiteral("error"));
    _chip->setTextFormat(Qt::PlainText);
    _chip->setFont(TextStyles::bodySmall());
    _chip->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background-color: %2; "
                       "border-radius: 2px; padding: 2px 4px; }")
            .arg(QColor::fromRgba(chipText).name(), QColor::fromRgba(chipBackground).name()));
    static_cast<QHBoxLayout *>(layout())->insertWidget(1, _chip);
}

void FormLabel::setErrorText(const std::optional<QString> &errorText) {
    _error = errorText;
    restyle();
}

void FormLabel::setFocused(bool focused) {
    _focused = focused;
    restyle();
}

QColor FormLabel::labelColor() const {
    if (_error)
        return QColor::fromRgba(errorColor);
    if (_focused)
        return QColor::fromRgba(focusedColor);
    if (_dim)
        return QColor::fromRgba(dimColor);
    return ThemeColors::current().textSecondary();
}

void FormLabel::restyle() {
    QPalette p = _label->palette();
    p.setColor(QPalette::WindowText, labelColor());
    _label->setPalette(p);
    // An empty message marks the field invalid without a chip.
    const bool chip = _error && !_error->isEmpty();
    if (chip && !_chip)
        makeChip();
    if (_chip) {
        _chip->setText(chip ? *_error : QString());
        _chip->setVisible(chip);
    }
}
