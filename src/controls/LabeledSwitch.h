#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class SwitchMark;

// A bordered row with a label and a switch. It keeps no state: a tap asks for
// the opposite value through onChanged and the switch shows whatever value
// the caller passes next.
class LabeledSwitch : public QWidget {
    Q_OBJECT
public:
    LabeledSwitch(const QString &label, bool value, std::function<void(bool)> onChanged,
                  QWidget *parent = nullptr);

    bool value() const { return _value; }
    void setValue(bool value);
    SwitchMark *switchMark() const { return _switch; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *_label;
    SwitchMark *_switch;
    bool _value;
    std::function<void(bool)> _onChanged;
};
