#pragma once

#include "controls/RotatingIcon.h"

// The turning sync icon of the transfers entry: three half turns in each
// two-second cycle.
class SyncRotatingIcon : public RotatingIcon {
    Q_OBJECT
public:
    static constexpr char32_t syncGlyph = 0xE627;
    static constexpr double speed = 3;

    explicit SyncRotatingIcon(QWidget *parent = nullptr);
};
