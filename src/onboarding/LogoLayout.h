#pragma once

#include <QWidget>

class HomeSoftwareUpdate;
class LogoImage;

// A signed-out screen's column, centred and at most 480 wide: the logo and,
// 48 below it, the content; optionally the update button over it.
class LogoLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 480;
    static constexpr int spacing = 48;

    LogoLayout(QWidget *child, bool compact, bool showSoftwareUpdate, QWidget *parent = nullptr);

    LogoImage *logo() const { return _logo; }
    HomeSoftwareUpdate *softwareUpdate() const { return _update; }

private:
    LogoImage *_logo;
    HomeSoftwareUpdate *_update = nullptr;
};
