#pragma once

#include <QWidget>

class SoftwareUpdate;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class SoftwareUpdateButton;

// The update button of the signed-out pages: one update check when the page
// is built (an answer under 15 minutes old is reused), then the button fades
// in over 300 ms when a newer build exists. A failing check shows nothing.
class HomeSoftwareUpdate : public QWidget {
    Q_OBJECT
public:
    static constexpr int fadeMilliseconds = 300;

    // buildNumber: the running build; empty when unknown, which checks nothing.
    HomeSoftwareUpdate(SoftwareUpdate &update, QString buildNumber, QWidget *parent = nullptr);

    SoftwareUpdateButton *button() const { return _button; }
    // Whether the check has answered (with or without a status).
    bool checked() const { return _checked; }

signals:
    void checkFinished();

private:
    void check();
    void showAvailable(bool available);

    SoftwareUpdate &_update;
    QString _buildNumber;
    SoftwareUpdateButton *_button;
    QGraphicsOpacityEffect *_opacity;
    QPropertyAnimation *_fade;
    bool _checked = false;
};
