#pragma once

#include <QWidget>

// The mark of one choice among several: a ring, with a dot inside while
// chosen. It takes no input; the row around it is the target. It draws in
// the colours it is given, never the style's, so that it shows on any
// background, the signed-out gradient included.
class RadioMark : public QWidget {
    Q_OBJECT
public:
    static constexpr int markSize = 20;

    explicit RadioMark(QWidget *parent = nullptr);

    bool isChecked() const { return _checked; }
    void setChecked(bool checked);
    // The ring's colour while not chosen and the colour of ring and dot
    // while chosen.
    void setColors(const QColor &unchecked, const QColor &checked);
    QColor color() const { return _checked ? _checkedColor : _uncheckedColor; }

    QSize sizeHint() const override { return {markSize, markSize}; }

    // Paints a mark of markSize centred in the area.
    static void paint(QPainter &painter, const QRectF &area, const QColor &color, bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _checked = false;
    QColor _uncheckedColor;
    QColor _checkedColor;
};
