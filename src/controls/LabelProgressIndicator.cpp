/*
 * Shows progress as a thin bar under a row of two texts. The constructor builds the widgets once
 * and fills them through the same three-argument method that later updates use, so both follow the
 * same rules. The bar's range doubles as the record of whether progress is known; no separate flag
 * is kept.
 */
#include "controls/LabelProgressIndicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace {
// QProgressBar counts in whole numbers, so a fraction is shown in thousandths.
constexpr int barSteps = 1000;
}

LabelProgressIndicator::LabelProgressIndicator(std::optional<QString> label,
                                               std::optional<double> value,
                                               std::optional<QString> amount, QMargins insets,
                                               QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("progress"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(insets);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    _label = new QLabel(this);
    _label->setObjectName(QStringLiteral("progress:label"));
    _label->setTextFormat(Qt::PlainText);
    _label->setForegroundRole(QPalette::PlaceholderText);
    _amount = new QLabel(this);
    _amount->setObjectName(QStringLiteral("progress:amount"));
    _amount->setTextFormat(Qt::PlainText);
    row->addWidget(_label, 1);
    row->addWidget(_amount);
    column->addLayout(row);
    _bar = new QProgressBar(this);
    _bar->setObjectName(QStringLiteral("progress:bar"));
    _bar->setTextVisible(false);
    _bar->setMaximumHeight(4);
    column->addWidget(_bar);
    show(label, value, amount);
}

void LabelProgressIndicator::show(const std::optional<QString> &label,
                                  const std::optional<double> &value,
                                  const std::optional<QString> &amount) {
    _label->setVisible(label.has_value());
    _label->setText(label.value_or(QString()));
    // The amount needs a label beside it: given alone, it stays hidden though its text is still
    // set.
    _amount->setVisible(label.has_value() && amount.has_value());
    _amount->setText(amount.value_or(QString()));
    // NaN and the infinities are treated like a missing value, which keeps them away from the
    // rounding below.
    if (value && std::isfinite(*value)) {
        _bar->setRange(0, barSteps);
        // Values outside 0 to 1 are clamped first: 0.4567 becomes 457, 1.7 becomes 1000 and -0.2
        // becomes 0.
        _bar->setValue(int(std::lround(std::clamp(*value, 0.0, 1.0) * barSteps)));
    } else {
        // A range of nothing is Qt's busy bar.
        _bar->setRange(0, 0);
    }
}

bool LabelProgressIndicator::isIndeterminate() const {
    // A known value sets the maximum to 1000, even at zero progress, so a maximum of 0 marks the
    // busy state alone.
    return _bar->maximum() == 0;
}
