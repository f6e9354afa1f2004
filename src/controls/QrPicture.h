#pragma once

#include <QImage>
#include <QWidget>

// A QR code picture that fits the room it is given: as large as the picture
// when there is room, else scaled down whole, square and centred, so that a
// narrow dialog never cuts its quiet zone or its corner squares.
class QrPicture : public QWidget {
    Q_OBJECT
public:
    // The smallest side it asks for; below it a phone's camera struggles.
    static constexpr int minimumSide = 160;

    explicit QrPicture(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    const QImage &image() const { return _image; }
    // Where the picture is drawn, in this widget's coordinates.
    QRect pictureRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage _image;
};
