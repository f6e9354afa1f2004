#pragma once

#include <QFont>
#include <QLabel>

#include <optional>

// A text link: always blue, underlined while the pointer is over it, the
// pointing hand, and `clicked` on a tap. The text is shown as plain text
// laid out left to right (addresses read that way in every language).
class HyperLink : public QLabel {
    Q_OBJECT
public:
    static constexpr QRgb linkColor = 0xFF3970E9;

    HyperLink(const QString &text, const QString &tooltip, std::optional<QFont> style = {},
              QWidget *parent = nullptr);

    bool isHovered() const { return _hovered; }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setHovered(bool hovered);

    bool _hovered = false;
};
