#pragma once

#include "controls/MessageBar.h"

// The red error banner's bar: the message in sentence case and one
// "DISMISS" action.
class MiniBanner : public MessageBar {
    Q_OBJECT
public:
    static inline const QColor background = QColor::fromRgba(0xFFBA1A1A);
    static constexpr char32_t errorIcon = 0xF8B6;

    MiniBanner(const QString &message, const QString &dismissLabel, QWidget *parent = nullptr);

signals:
    void dismissed();
};
