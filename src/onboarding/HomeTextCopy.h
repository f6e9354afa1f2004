#pragma once

#include <QLabel>

// The brand-blue, centred lead text of the add-account pages.
class HomeTextCopy : public QLabel {
    Q_OBJECT
public:
    static constexpr QRgb brandBlue = 0xFF3970E9;
    static constexpr int pixelSize = 22;

    explicit HomeTextCopy(const QString &text, QWidget *parent = nullptr);
};
