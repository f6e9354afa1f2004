#pragma once

#include "icons/GlyphIcon.h"

class QVariantAnimation;

// An icon of the icon font turning about its centre without end: each
// two-second cycle turns it through speed times half a turn, then starts
// again at 0.
class RotatingIcon : public GlyphIcon {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds cycle{2000};

    RotatingIcon(char32_t codePoint, double speed, QWidget *parent = nullptr);

    QVariantAnimation *animation() const { return _cycle; }
    // The angle now, in degrees.
    double angle() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double _speed;
    QVariantAnimation *_cycle;
};
