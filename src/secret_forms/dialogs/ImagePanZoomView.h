#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

// An image centred in the view, fitted at first (never enlarged past its own
// size), that the person pans by dragging and zooms with the wheel around
// the pointer. From the keyboard the view is a Tab stop: + and - zoom
// around its centre, the arrows pan, and 0 fits the whole image again, as
// a double click does.
class ImagePanZoomView : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal minScale = 0.1;
    static constexpr qreal maxScale = 10.0;
    static constexpr qreal wheelStep = 1.25;
    // How far one arrow press moves the image.
    static constexpr int panStep = 40;

    explicit ImagePanZoomView(QImage image, QWidget *parent = nullptr);

    const QImage &image() const { return _image; }
    // Of image pixels to view pixels.
    qreal scale() const { return _scale; }
    // Where the image's top left corner is drawn.
    QPointF offset() const { return _offset; }

    // Zooms by factor around a point of the view, within the scale bounds.
    void zoomAt(const QPointF &point, qreal factor);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void fit();
    void panBy(QPointF delta);
    void refit();

    QImage _image;
    qreal _scale = 1.0;
    QPointF _offset;
    bool _fitted = true;
    bool _dragging = false;
    QPointF _dragFrom;
};
