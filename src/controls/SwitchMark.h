#pragma once

#include <QAbstractButton>

// A painted on/off switch that only shows the value it is given; a click
// asks for the other value through `requested` and changes nothing itself.
class SwitchMark : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchMark(QWidget *parent = nullptr);

    bool isOn() const { return _on; }
    void setOn(bool on);

    QSize sizeHint() const override { return {52, 32}; }

signals:
    void requested(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _on = false;
};
