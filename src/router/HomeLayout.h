#pragma once

#include <QWidget>

#include <functional>

// The frame of the signed-out pages: an optional app bar without actions,
// an optional radial gradient behind everything, and the content in a
// "page-scroll" scroll view. While an account is signed in it is empty.
class HomeLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb gradientTop = 0xFF001848;
    static constexpr qreal gradientRadius = 1.9;

    struct Options {
        QWidget *title = nullptr;
        bool showAppBar = false;
        bool gradientBackground = false;
        bool showBack = false;
        std::function<void()> onBack;
    };

    HomeLayout(QWidget *child, Options options, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _gradient = false;
};
