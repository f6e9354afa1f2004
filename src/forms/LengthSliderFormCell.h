#pragma once

#include "forms/BuilderFormCell.h"

#include <QSlider>

#include <functional>

class QLabel;

// A length from a minimum to 32, one stop per whole number. onChanged runs
// at every step, onChangeEnd once when the thumb is let go.
class LengthSliderFormCell : public BuilderFormCell {
    Q_OBJECT
public:
    static constexpr int maximum = 32;

    struct Options {
        std::function<void(double)> onChanged;
        int value = 16;
        std::function<void(double)> onChangeEnd;
        QString label;
        int min = 8;
    };

    explicit LengthSliderFormCell(Options options, QWidget *parent = nullptr);
    QSlider *slider() const;
    QLabel *valueLabel() const;
    // A new lower end, value and label on the same slider, which keeps the
    // focus; reports no change.
    void setLength(int min, int value, const QString &label);
};
