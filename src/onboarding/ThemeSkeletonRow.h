#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

// A bar with rounded ends standing for a line of a page in a theme preview:
// 8 high when short, 16 otherwise, as wide as it may be up to maxWidth.
class ThemeSkeletonRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int radius = 8;

    ThemeSkeletonRow(QColor color, std::optional<int> maxWidth, bool isShort,
                     QWidget *parent = nullptr);

    const QColor &color() const { return _color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _color;
};
