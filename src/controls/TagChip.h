#pragma once

#include <QColor>
#include <QLabel>

#include <functional>
#include <optional>

// A tag in a thin rounded border of its own colour; tappable when given a
// handler, and then a Tab stop that Space or Enter presses as a tap does.
class TagChip : public QLabel {
    Q_OBJECT
public:
    static constexpr QRgb defaultColor = 0xFF71768B;

    explicit TagChip(const QString &tag, std::optional<QColor> color = {},
                     std::function<void()> onTap = {}, QWidget *parent = nullptr);

    QColor color() const { return _color; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor _color;
    std::function<void()> _onTap;
};
