#pragma once

#include <QTimer>
#include <QWidget>

// The seconds a one-time code has left: a circle that fills as time passes
// and the count in its middle. Counts down once a second and stops at 0.
class CountdownTimer : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb fillColor = 0xFF3970E9;

    explicit CountdownTimer(int remaining, QWidget *parent = nullptr);

    int remaining() const { return _remaining; }
    QSize sizeHint() const override { return {28, 28}; }

    // One second passes (the timer calls it; tests call it directly).
    void tick();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _start;
    int _remaining;
    QTimer _timer;
};
