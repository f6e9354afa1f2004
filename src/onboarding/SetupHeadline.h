#pragma once

#include <QWidget>

class QLabel;

// The one headline of a first-run setup page: centred, in the small
// headline size and the alerts' accent blue, at most 480 wide.
class SetupHeadline : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 480;
    static constexpr int pixelSize = 24;

    explicit SetupHeadline(const QString &text, QWidget *parent = nullptr);

    QLabel *label() const { return _label; }

private:
    QLabel *_label;
};
