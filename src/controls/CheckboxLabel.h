#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;

// A checkbox with a small label; a tap on the box or anywhere on the row flips
// it and reports the new value. The initial value is read once.
class CheckboxLabel : public QWidget {
    Q_OBJECT
public:
    CheckboxLabel(const QString &checkboxKey, const QString &label, bool value,
                  std::function<void(bool)> onChanged, QWidget *parent = nullptr);

    bool value() const { return _value; }
    QCheckBox *checkbox() const { return _checkbox; }
    QLabel *label() const { return _label; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void flip();

    QCheckBox *_checkbox;
    QLabel *_label;
    bool _value;
    std::function<void(bool)> _onChanged;
};
