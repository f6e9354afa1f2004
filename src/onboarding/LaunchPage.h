#pragma once

#include <QWidget>

// The first page on a device without accounts: the product's name, its
// strapline and the large "Add account" button.
class LaunchPage : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb straplineColor = 0xFF3970E9;

    explicit LaunchPage(QWidget *parent = nullptr);
};
