#pragma once

#include <QWidget>

// The product logo above the signed-out screens, 240 by 217, with a top
// margin of 44 (compact) or 96.
class LogoImage : public QWidget {
    Q_OBJECT
public:
    static constexpr int logoWidth = 240;
    static constexpr int logoHeight = 217;
    static constexpr int compactMargin = 44;
    static constexpr int margin = 96;
    // The full logo among the application's resources (drawn by tools/logo).
    static inline const QString asset = QStringLiteral(":/images/both/tvm_logo.png");

    explicit LogoImage(bool compact, QWidget *parent = nullptr);

    int topMargin() const { return _compact ? compactMargin : margin; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _compact;
    QPixmap _logo;
};
