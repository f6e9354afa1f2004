#pragma once

#include <QWidget>

// The frame of a signed-out page: the content centred in a column at most
// 480 wide, at the full top spacing, in a "page-scroll" scroll view over the
// home background. Stands in for the shared logo layout until that one is
// available here; showSoftwareUpdate is kept for it.
class SigninPageFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 480;
    static constexpr int topSpacing = 96;
    static constexpr QRgb backgroundTop = 0xFF001848;

    SigninPageFrame(QWidget *content, bool showSoftwareUpdate, QWidget *parent = nullptr);

    bool showsSoftwareUpdate() const { return _showSoftwareUpdate; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _showSoftwareUpdate;
};
