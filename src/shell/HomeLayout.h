#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class AppModel;

// The frame of the signed-out pages: an optional app bar without actions,
// an optional radial gradient behind everything, and the content in a
// "page-scroll" scroll view. While an account is signed in it shows
// nothing, so the signed-out page never flashes up under the signed-in one.
class HomeLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb gradientTop = 0xFF001848;
    // As a share of the shorter side.
    static constexpr qreal gradientRadius = 1.9;

    struct Options {
        QWidget *title = nullptr;
        bool showAppBar = false;
        bool gradientBackground = false;
        bool showBack = false;
        std::function<void()> onBack;
    };

    HomeLayout(QWidget *child, Options options, QWidget *parent = nullptr);

    // Whether the page shows its content (nobody is signed in).
    bool showsContent() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void followSignIn();
    bool signedIn() const;

    QPointer<AppModel> _model;
    QWidget *_content;
    bool _gradient = false;
};
