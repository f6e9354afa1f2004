#pragma once

#include <QWidget>

#include <functional>

// The back arrow "back": runs onBack, or the standard way back: the error
// banner goes, then the nearest navigator pops (the dialog holding the
// button, else the router's branch). In a right-to-left language it keeps
// 16 pixels free on its physical right, towards the window's edge.
class AppBarBackButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int rtlSpace = 16;

    explicit AppBarBackButton(std::function<void()> onBack = {}, QWidget *parent = nullptr);

    // Removes the error banner, then closes the widget's own dialog or,
    // outside every dialog, goes back in the router.
    static void standardBackNavigation(const QWidget *context);
};
