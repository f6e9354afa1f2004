#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>

#include <optional>

// A child in a box with a 2-pixel border (the border colour unless given)
// and rounded corners; the insets lie inside the border.
class BorderBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int borderWidth = 2;
    static constexpr int defaultRadius = 4;

    // Takes ownership of `child`.
    explicit BorderBox(QWidget *child, std::optional<QColor> color = {},
                       std::optional<int> borderRadius = {}, QMargins insets = {},
                       QWidget *parent = nullptr);

    QWidget *child() const { return _child; }
    int borderRadius() const { return _radius; }
    QColor borderColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *_child;
    std::optional<QColor> _color;
    int _radius;
};
