#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

// A 2-pixel line with `margin` pixels of space above and below it.
class HorizontalRule : public QWidget {
    Q_OBJECT
public:
    static constexpr int thickness = 2;

    explicit HorizontalRule(int margin = 0, std::optional<QColor> color = {},
                            QWidget *parent = nullptr);

    QColor lineColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _margin;
    std::optional<QColor> _color;
};
