#pragma once

#include <QMargins>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;

// A label row (the label at the start, an amount at the end) over a linear
// bar; the bar moves without end while there is no value.
class LabelProgressIndicator : public QWidget {
    Q_OBJECT
public:
    explicit LabelProgressIndicator(std::optional<QString> label = std::nullopt,
                                    std::optional<double> value = std::nullopt,
                                    std::optional<QString> amount = std::nullopt,
                                    QMargins insets = {}, QWidget *parent = nullptr);

    // Replaces all three: no value makes the bar indeterminate again.
    void show(const std::optional<QString> &label, const std::optional<double> &value,
              const std::optional<QString> &amount);
    using QWidget::show;

    QLabel *label() const { return _label; }
    QLabel *amount() const { return _amount; }
    QProgressBar *bar() const { return _bar; }
    bool isIndeterminate() const;

private:
    QLabel *_label;
    QLabel *_amount;
    QProgressBar *_bar;
};
